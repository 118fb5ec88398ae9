/*
 * Draws the eye from pictures and baked textures, then leaves it alone but for the rocking colour
 * iris. The constructor does all the work: it makes a noise raster, bakes it into a thin fibre,
 * repeats that fibre around a circle for the grey iris, and does the same with refilled noise for
 * the colour iris. The layers are centred on the sclera and stacked in one container, and the
 * shading ring lies over that container.
 */
#include "game/view/animatedElements/Oracle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/Assets.h"
#include "framework/utils/ColorUtils.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/anim/TweenKit.h"
#include "platform/display/Quad.h"
#include "platform/draw/VectorGraphics.h"

namespace {

constexpr double PI = std::numbers::pi;

// The whole-number factor the atlases and the bakes are drawn at.
int contentScale() {
    return std::max(1, ImageUtils::scaleFactor());
}

// A null texture gives an empty sprite of no size, so callers can measure and place it as usual.
std::shared_ptr<platform::Sprite> spriteOf(const platform::TexturePtr& texture) {
    auto sprite = platform::make<platform::Sprite>();
    if (texture) sprite->addChild(platform::make<platform::Image>(texture));
    return sprite;
}

}  // namespace

Oracle::Oracle(int eyeRadius) : _eyeRadius(eyeRadius) {
    const int s = contentScale();
    platform::RasterPtr noise = makeNoiseRaster(s, true);

    _eyeContainer = platform::make<OrvaneSprite>();
    addChild(_eyeContainer);

    _sclera = pictureSprite("sclera");
    _sclera->setAlpha(SCLERA_ALPHA);
    // Scaled before the iris centre is worked out below from its width and height.
    _sclera->scaleForMultiResolution();

    _greyIris = createIrisRing(bakeFibre(noise));

    // The colour fibres come from the same raster, refilled further along the noise.
    fillNoise(*noise, s, false);
    _colorIris = createIrisRing(bakeFibre(noise));
    _colorIris->setAlpha(COLOR_IRIS_ALPHA);

    _cornea = createCornea();
    _irisOverlay = pictureSprite("irisOverlay");
    _shadingRing = createShadingRing();

    const double irisX = _sclera->x() + _sclera->width() / 2;
    const double irisY = _sclera->y() + _sclera->height() / 2;
    _greyIris->setPosition(irisX, irisY);
    _colorIris->setPosition(irisX, irisY);
    _cornea->setPosition(irisX, irisY);
    // This picture has its origin in the corner, unlike the irises and the cornea, so it is moved
    // back by half its size to share their centre.
    _irisOverlay->setPosition(irisX - _irisOverlay->width() / 2, irisY - _irisOverlay->height() / 2);

    addChild(_shadingRing);
    _shadingRing->flatten();
    // Listed from bottom to top: a layer covers those named before it.
    for (const auto& layer : {std::static_pointer_cast<platform::Sprite>(_sclera), _greyIris, _colorIris,
                              _cornea, _irisOverlay}) {
        _eyeContainer->addChild(layer);
        // The colour iris keeps turning, so it stays unflattened.
        if (layer != _colorIris) layer->flatten();
    }

    // Placed once all layers are in, since centring depends on the container's size.
    ImageUtils::position(_eyeContainer, ImageUtils::CENTER);
    rockColorIris();
}

// A 1024 x 768 stage at scale 1 has an inset of 157 and a hole of 1024 - 157 = 867, halved to 78
// and 433 beside a disc radius of 256. The hole then starts at 39 and ends at 472 in a disc 512
// wide, which leaves an even rim. A stage without height counts as square.
Oracle::ShadingSizes Oracle::shadingSizes(int stageWidth, int stageHeight, int scale) {
    const double aspect = stageHeight > 0 ? static_cast<double>(stageWidth) / stageHeight : 1;
    const int inset = static_cast<int>(aspect * static_cast<int>(118.0 * scale));
    const int discRadius = stageWidth / 2;
    const int holeDiameter = static_cast<int>(discRadius * 2.0 * scale - inset);
    // The ring is drawn at half size and stretched on screen.
    return {inset / 2, discRadius / 2, holeDiameter / 2};
}

platform::RasterPtr Oracle::makeNoiseRaster(int scale, bool grayScale) {
    auto raster = std::make_shared<platform::Raster>(75 * scale, 25 * scale, true, 0x00000000);
    fillNoise(*raster, scale, grayScale);
    return raster;
}

// The seed is constant, so the same scale gives the same fibres each time. The raster, the base
// sizes and the first offset all follow the scale to keep the pattern in proportion.
void Oracle::fillNoise(platform::Raster& raster, int scale, bool grayScale) {
    platform::PerlinNoiseOptions options;
    options.baseX = 12.2 * scale;
    // The colour fibres read a band of the noise further down than the grey ones.
    options.baseY = 0.58 * scale + (grayScale ? 0 : 3);
    options.numOctaves = NOISE_OCTAVES;
    options.randomSeed = NOISE_SEED;
    options.stitch = false;
    options.fractalNoise = true;
    options.channelOptions = NOISE_CHANNELS;
    options.grayScale = grayScale;
    options.offsets = {platform::Point{10.0 * scale, 10.0 * scale}, platform::Point{0, 0}};
    raster.perlinNoise(options);
}

// Contrast is applied before brightness, and swapping the two would change the result. The texture
// is queued for disposal here, so callers only borrow it.
platform::TexturePtr Oracle::bakeFibre(const platform::RasterPtr& noise) {
    const int s = contentScale();
    auto fibre = std::make_shared<platform::VectorBitmap>(noise);
    fibre->filters.push_back(ColorUtils::setContrast(NOISE_CONTRAST)->matrix());
    fibre->filters.push_back(ColorUtils::setBrightness(NOISE_BRIGHTNESS)->matrix());
    // A triangle lying along x turns the noise into one long thin wedge.
    fibre->mask = DisplayObjectUtils::createVectorGradientPolygon(3, 75.0 * s, 25.0 * s, PI / 2,
                                                                  {0x000000, 0x000000}, false, false);
    auto texture = DisplayObjectUtils::getTextureFromVectorShape(*fibre);
    _textureDisposalQueue.push_back(texture);
    return texture;
}

// Each fibre is turned by the same angle that places it, so its long side points along the radius:
// the first lies at (IRIS_RADIUS, 0) unturned, and one a quarter of the way round lies at (0,
// IRIS_RADIUS), turned by PI / 2. All fibres share one texture, and the ring's origin is its
// centre.
std::shared_ptr<platform::Sprite> Oracle::createIrisRing(const platform::TexturePtr& fibre) const {
    auto ring = platform::make<platform::Sprite>();
    const double step = 2 * PI / NUM_FIBRES;
    for (int i = 0; i < NUM_FIBRES; ++i) {
        auto holder = spriteOf(fibre);
        holder->setPivotX(holder->width() / 2);
        holder->setPivotY(holder->height() / 2);
        holder->setPosition(std::cos(i * step) * IRIS_RADIUS, std::sin(i * step) * IRIS_RADIUS);
        holder->setRotation(i * step);
        ring->addChild(holder);
    }
    return ring;
}

std::shared_ptr<platform::Sprite> Oracle::createCornea() {
    auto shape = DisplayObjectUtils::createVectorGradientCircle(
        CORNEA_RADIUS, {0xFFFFFF, 0x000000}, {1, 1}, {1, 90}, platform::GradientType::Radial,
        platform::SpreadMethod::Pad, true, std::nullopt, 0.5);
    auto texture = DisplayObjectUtils::getTextureFromVectorShape(*shape);
    _textureDisposalQueue.push_back(texture);
    auto cornea = spriteOf(texture);
    cornea->setPivotX(cornea->width() / 2);
    cornea->setPivotY(cornea->height() / 2);
    return cornea;
}

// Erasing the middle leaves only a rim, so the multiply darkens the edges and spares the eye
// inside. The unequal scales stretch the round ring into an ellipse nearly twice as wide as it is
// high.
std::shared_ptr<platform::Sprite> Oracle::createShadingRing() {
    const int s = contentScale();
    const ShadingSizes sizes = shadingSizes(ImageUtils::appWidth(), ImageUtils::appHeight(), s);

    auto disc = DisplayObjectUtils::createVectorGradientCircle(sizes.discRadius, {0xD5320C, 0x000000}, {1, 1},
                                                               {22, 255}, platform::GradientType::Radial,
                                                               platform::SpreadMethod::Pad);
    auto hole = std::make_shared<platform::VectorShape>();
    hole->beginFill(0x000000);
    hole->drawEllipse(sizes.inset / 2.0, sizes.inset / 2.0, sizes.holeDiameter, sizes.holeDiameter);
    hole->endFill();
    hole->blendMode = platform::VectorBlend::Erase;

    // The group keeps the erase to the disc.
    platform::VectorContainer group;
    group.blendMode = platform::VectorBlend::Layer;
    group.addChild(disc);
    group.addChild(hole);

    auto texture = DisplayObjectUtils::getTextureFromVectorShape(group);
    _textureDisposalQueue.push_back(texture);
    auto ring = spriteOf(texture);
    ring->setBlendMode(platform::BlendMode::Multiply);
    ring->setAlpha(SHADING_ALPHA);
    ring->setPivotX(ring->width() / 2);
    ring->setPivotY(ring->height() / 2);
    ring->setScaleX(2 * SHADING_K);
    ring->setScaleY(1.05 * SHADING_K);
    ring->setPosition(ImageUtils::centerStageX(), ImageUtils::centerStageY());
    return ring;
}

OrvaneSpritePtr Oracle::pictureSprite(const char* name) {
    auto sprite = platform::make<OrvaneSprite>();
    // The asset manager names a missing picture; the eye goes on without it.
    if (auto texture = Assets::MANAGER.getTexture(name))
        sprite->addChild(platform::make<platform::Image>(texture));
    return sprite;
}

// The fibres are laid out around the ring's origin, so rotating the sprite turns the iris in place
// over the still grey one. The yoyo makes every other run go back.
void Oracle::rockColorIris() {
    platform::TweenKit::to(
        _colorIris, ROCK_TIME,
        {.props = {platform::TweenProp::rotation(ROCK_ROTATION)}, .repeat = ROCK_REPEATS, .yoyo = true});
}
