#include "rings/ColoredRing.h"

#include "platform/anim/TweenKit.h"
#include "platform/display/StrokedCircle.h"

ColoredRing::ColoredRing(ColoredRingVOPtr vo)
    : _vo(vo ? std::move(vo) : std::make_shared<ColoredRingVO>()),
      _shape(platform::make<platform::Sprite>()) {
    _shape->addChild(platform::make<platform::StrokedCircle>(_vo->radius, _vo->circleThickness, _vo->color));
    if (_vo->lineThickness != 0) {
        const double half = _vo->circleThickness / 2;
        _shape->addChild(
            platform::make<platform::StrokedCircle>(_vo->radius - half, _vo->lineThickness, _vo->lineColor));
        _shape->addChild(
            platform::make<platform::StrokedCircle>(_vo->radius + half, _vo->lineThickness, _vo->lineColor));
    }
    _shape->setTouchable(false);
    addChild(_shape);
}

void ColoredRing::simpleRipple(double delay, double tweenTime) {
    // Two legs rather than a yoyo: a yoyo returns to the scale it started from,
    // which is not 1 when this ripple overtakes one still running. The way back
    // eases in, which retraces the ease-out of the way up exactly.
    std::weak_ptr<platform::Sprite> weakShape = _shape;
    platform::TweenKit::to(_shape, tweenTime,
                           {.props = {platform::TweenProp::scale(RIPPLE_SCALE)},
                            .delay = delay,
                            .ease = platform::Ease::quadOut,
                            .onComplete = [weakShape, tweenTime] {
                                if (auto shape = weakShape.lock())
                                    platform::TweenKit::to(shape, tweenTime,
                                                           {.props = {platform::TweenProp::scale(1.0)},
                                                            .ease = platform::Ease::quadIn});
                            }});
}
