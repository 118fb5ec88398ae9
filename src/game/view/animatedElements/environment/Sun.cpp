#include "game/view/animatedElements/environment/Sun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "game/view/animatedElements/environment/EnvironmentUtils.h"
#include "platform/anim/Ease.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"
#include "platform/draw/Bake.h"
#include "platform/draw/VectorGraphics.h"

namespace {

// The texture of the one image a baked sprite holds.
platform::TexturePtr bakedTexture(const platform::Sprite& sprite) {
    // Gives null for a sprite with no child or whose first child is not an image, and the caller
    // then queues nothing.
    if (sprite.numChildren() == 0) return nullptr;
    auto* image = dynamic_cast<platform::Image*>(sprite.getChildAt(0));
    return image ? image->texture() : nullptr;
}

// The orb is shown eight times its drawn size with smooth sampling: a disc
// that touches its texture's edges would be cut flat where it meets them, so
// it is baked with a clear rim all round.
std::shared_ptr<platform::Sprite> bakeWithClearRim(const std::shared_ptr<platform::VectorContainer>& shape) {
    constexpr int RIM = 1;  // pixel: the outermost texels are clear, so sampling fades to nothing
    int w = 0, h = 0;
    // Measured before the shape is shifted, so the rim is added just once per side: a 20 by 20
    // shape moves to (1, 1) in a 22 by 22 texture. The shape passed in stays shifted.
    platform::bakeSize(*shape, platform::BakeSize::BoundsExtent, w, h);
    platform::VectorContainer framed;
    shape->x += RIM;
    shape->y += RIM;
    framed.addChild(shape);
    const int scale = std::max(1, ImageUtils::scaleFactor());
    auto sprite = platform::make<platform::Sprite>();
    sprite->addChild(
        platform::make<platform::Image>(platform::bakeVector(framed, w + 2 * RIM, h + 2 * RIM, scale)));
    return sprite;
}

// An index past the end takes the last colour, so a list of one colour serves both kinds of beam;
// an empty list gives white.
std::uint32_t colorAt(const std::vector<int>& colors, std::size_t i) {
    if (colors.empty()) return 0xFFFFFF;
    return static_cast<std::uint32_t>(colors[i < colors.size() ? i : colors.size() - 1]);
}

}  // namespace

Sun::Sun(std::shared_ptr<SunVO> vo) : _vo(vo ? std::move(vo) : std::make_shared<SunVO>()) {
    using platform::TweenKit;
    const SunVO& v = *_vo;
    const double s = ImageUtils::scaleFactor();
    const auto queue = [this](const std::shared_ptr<platform::Sprite>& baked) {
        if (auto texture = bakedTexture(*baked)) _textureDisposalQueue.push_back(texture);
    };

    auto orbShape = DisplayObjectUtils::createVectorEllipse(
        0, 0, v.radius / SCALE_DOWN, v.radius / SCALE_DOWN, colorAt(v.colorsArray, 0), 3,
        DisplayObjectUtils::NaN, DisplayObjectUtils::NaN, colorAt(v.colorsArray, 0));
    _orb = bakeWithClearRim(orbShape);
    _orb->setPivotX(_orb->width() / 2);
    _orb->setPivotY(_orb->height() / 2);
    _orb->setScaleX(SCALE_DOWN);
    _orb->setScaleY(SCALE_DOWN);
    _orb->setX(v.startX);
    _orb->setY(v.startY);
    _orb->setAlpha(0);
    queue(_orb);

    // The beams only ever turn and fade together, so they are baked as one
    // picture about their common apex: drawn as its ink, the picture fills the
    // screen once where beams drawn one by one fill it again wherever their
    // margins meet.
    _beams = platform::make<platform::Sprite>();
    const int numBeams = v.numBeams;
    if (numBeams > 0) {
        const double length = static_cast<int>(ImageUtils::appWidth() * s / SCALE_DOWN);
        const double base = static_cast<int>(ImageUtils::appHeight() * s / (numBeams / 6.5) / SCALE_DOWN);
        platform::VectorContainer wheel;
        double reach = 0;
        for (int i = 0; i < numBeams; ++i) {
            auto shape = DisplayObjectUtils::createVectorPolygon(
                3, length, base, std::numbers::pi / 2, static_cast<std::uint32_t>(v.lineColor),
                v.lineThickness / SCALE_DOWN, false, colorAt(v.colorsArray, i % 2 == 0 ? 0 : 1), false);
            int w = 0, h = 0;
            platform::bakeSize(*shape, platform::BakeSize::BoundsExtent, w, h);
            // Each beam turns about the middle of its base's far side: its apex.
            shape->y = -h / 2.0;
            auto arm = std::make_shared<platform::VectorContainer>();
            arm->rotation = i * 2 * std::numbers::pi / numBeams;
            arm->addChild(shape);
            wheel.addChild(arm);
            reach = std::max(reach, std::hypot(static_cast<double>(w), h / 2.0));
        }
        const int side = 2 * static_cast<int>(std::ceil(reach));
        for (const auto& arm : wheel.children()) {
            arm->x = side / 2.0;
            arm->y = side / 2.0;
        }
        const int scale = std::max(1, ImageUtils::scaleFactor());
        // Mipmapped like the orb, so that both can come from one atlas page and draw together.
        auto wheelSprite = platform::make<platform::Sprite>();
        wheelSprite->addChild(
            platform::make<platform::Image>(platform::bakeVector(wheel, side, side, scale, true)));
        wheelSprite->setPivotX(side / 2.0 / scale);
        wheelSprite->setPivotY(side / 2.0 / scale);
        queue(wheelSprite);
        _beams->addChild(wheelSprite);
    }
    _beams->setX(v.endX);
    _beams->setY(v.endY);
    _beams->setAlpha(0);
    _beams->setScaleX(SCALE_DOWN);
    _beams->setScaleY(SCALE_DOWN);
    addChild(_beams);

    _sparks =
        EnvironmentUtils::createParticleSystem(v.pexParticleClass, v.pngParticleClass, v.psMaxNumParticles);
    addChild(_sparks);
    ImageUtils::position(_sparks, ImageUtils::CENTER);

    addChild(_orb);

    _vignette = platform::make<Backgrounder>(0x000000, VignetteMode::BRIGHT);
    _vignette->setAlpha(0);
    _vignette->setBlendMode(platform::BlendMode::Add);
    addChild(_vignette);

    _ringBlast = EnvironmentUtils::createParticleSystem(v.pexParticleClass2, v.pngParticleClass2, 3);
    _ringBlast->setScaleX(1.25);
    _ringBlast->setScaleY(1.25);
    _ringBlast->setAlpha(0.5);
    addChild(_ringBlast);
    ImageUtils::position(_ringBlast, ImageUtils::CENTER);
}

void Sun::animate(const NoteActionVO&) {
    using platform::TweenKit;
    using platform::TweenProp;
    const SunVO& v = *_vo;
    // The tweens' targets are children of this sun: disposing it drops them
    // unplayed, so their callbacks may hold `this`.
    TweenKit::to(_orb, v.tweenTimeIn,
                 {.props = {TweenProp::x(v.endX), TweenProp::y(v.endY)},
                  .ease = &platform::Ease::expoOut,
                  .onComplete = [this] { sunset(); }});
    // The beams wait for the length of a fade-out before they appear and make their quarter turn.
    TweenKit::to(
        _beams, v.tweenTimeIn,
        {.props = {TweenProp::alpha(1), TweenProp::rotation(std::numbers::pi / 2)}, .delay = v.tweenTimeOut});
    TweenKit::to(_vignette, v.tweenTimeIn, {.props = {TweenProp::alpha(v.vignetteAlpha)}});
    // Shown at once, since the constructor and the end of a sunset both leave the orb at alpha 0.
    _orb->setAlpha(1);
    _sparks->start(v.tweenTimeIn);
    // Lasts longer with each upgrade: a fade-in of 2 seconds at level 3 gives 2 / 2 * 3 = 3
    // seconds.
    _ringBlast->start(v.tweenTimeIn / 2 * v.powerUpLevel);
}

void Sun::sunset() {
    using platform::TweenKit;
    using platform::TweenProp;
    const SunVO& v = *_vo;
    // The orb starts fading 0.15 seconds after the beams and veil. It jumps back to its start only
    // once its alpha is 0, so the jump is not seen.
    TweenKit::to(_orb, v.tweenTimeOut, {.props = {TweenProp::alpha(0)}, .delay = 0.15, .onComplete = [this] {
                                            _orb->setX(_vo->startX);
                                            _orb->setY(_vo->startY);
                                            // Takes the beams from a quarter turn back to 0. The
                                            // next play tweens to the same fixed angle, so without
                                            // this they would already be there and not turn.
                                            _beams->setRotation(_beams->rotation() - std::numbers::pi / 2);
                                        }});
    TweenKit::to(_beams, v.tweenTimeOut, {.props = {TweenProp::alpha(0)}});
    TweenKit::to(_vignette, v.tweenTimeOut, {.props = {TweenProp::alpha(0)}});
}

void Sun::dispose() {
    // Both systems leave the main juggler and give up their textures before the base class
    // disposes the children.
    EnvironmentUtils::releaseParticleSystem(_sparks);
    EnvironmentUtils::releaseParticleSystem(_ringBlast);
    OrvaneSprite::dispose();
}
