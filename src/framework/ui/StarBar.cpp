#include "framework/ui/StarBar.h"

#include <cmath>

#include "framework/utils/DisplayObjectUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"

StarBar::StarBar(int numStars, int padding, platform::TexturePtr baseStarTexture,
                 platform::TexturePtr fillStarTexture)
    : _numStars(numStars),
      _padding(padding),
      _baseStarTexture(std::move(baseStarTexture)),
      _fillStarTexture(std::move(fillStarTexture)) {
    if (!_baseStarTexture) {
        _baseStarTexture = drawDefaultStar(DEFAULT_BASE_COLOR);
        _ownsBaseTexture = true;
    }
    if (!_fillStarTexture) {
        _fillStarTexture = drawDefaultStar(DEFAULT_FILL_COLOR);
        _ownsFillTexture = true;
    }
    buildRows();
}

StarBar::~StarBar() = default;

platform::TexturePtr StarBar::drawDefaultStar(int color) {
    auto circle = DisplayObjectUtils::createCircle(DEFAULT_STAR_RADIUS, color, false);
    auto texture = DisplayObjectUtils::getTextureFromSprite(*circle);
    // The render texture holds its own copy; the drawing's bitmap goes at once.
    for (const auto& child : circle->children())
        if (auto* image = dynamic_cast<platform::Image*>(child.get()))
            if (image->texture()) image->texture()->disposeWithParents();
    circle->dispose();
    return texture;
}

void StarBar::buildRows() {
    _baseRow = platform::make<platform::Sprite>();
    _fillRow = platform::make<platform::Sprite>();
    addChild(_baseRow);
    addChild(_fillRow);
    for (int i = 0; i < _numStars; ++i) {
        auto base = platform::make<platform::Sprite>();
        base->addChild(platform::make<platform::Image>(_baseStarTexture));
        auto fill = platform::make<platform::Sprite>();
        fill->addChild(platform::make<platform::Image>(_fillStarTexture));
        base->setPosition(i * (base->width() + _padding), 0);
        fill->setPosition(i * (fill->width() + _padding), 0);
        _baseRow->addChild(base);
        _fillRow->addChild(fill);
    }
    // The clip sits left of the row with its right edge 2 x padding in, so
    // before the fill starts only a sliver of the first star shows.
    const double w = _fillRow->width();
    const double h = _fillRow->height();
    _fillRow->setClipRect(platform::Rectangle{-w + _padding, 0, w + _padding, h});
}

double StarBar::fillEdge() const {
    const auto& clip = _fillRow->clipRect();
    return clip ? clip->x + clip->width : 0;
}

void StarBar::showResults(double percent) {
    const auto& clip = _fillRow->clipRect();
    if (!clip || isDisposed()) return;
    const double starWidth = _baseRow->numChildren() > 0 ? _baseRow->getChildAt(0)->width() : 0;
    const double total = starWidth * _numStars;
    const double share = percent / 100;
    // The fill covers its share of the stars' own widths plus the paddings of
    // the stars it has passed completely.
    const double target = std::trunc(share * total + std::floor(share * _numStars) * _padding - clip->width);
    platform::TweenKit::to(_fillRow, FILL_TIME, {.props = {platform::TweenProp::clipX(target)}});
}

void StarBar::dispose() {
    if (isDisposed()) return;
    platform::Sprite::dispose();
    if (_ownsBaseTexture && _baseStarTexture) _baseStarTexture->disposeWithParents();
    if (_ownsFillTexture && _fillStarTexture) _fillStarTexture->disposeWithParents();
}
