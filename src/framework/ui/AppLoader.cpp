/*
 * Draws the loading screen from a picture and a progress bar. Both constructors meet in build, one
 * after reading the picture from disk and the other with the caller's texture. A null texture is a
 * normal case there and leaves the picture's place empty. After construction updateProgress just
 * rescales the fill, so nothing is laid out again while loading runs.
 */
#include "framework/ui/AppLoader.h"

#include <cstdio>
#include <vector>

#include "assets/Assets.h"
#include "platform/assets/FileReader.h"
#include "platform/textures/TextureAtlas.h"

namespace {

constexpr double kBarMargin = 40;  // the bar is this much narrower than the viewport
constexpr double kBarHeight = 20;
constexpr double kLineThickness = 2;
constexpr std::uint32_t kBarColor = 0xFFFFFF;

// A rectangle's outline as a vector stroke draws it: the line is centred on
// the edges, so it reaches half its thickness outside the rectangle.
std::shared_ptr<platform::Sprite> makeOutline(double w, double h, double thickness, std::uint32_t color) {
    auto outline = platform::make<platform::Sprite>();
    // With a 100 by 20 rectangle and thickness 2, half is 1: the top edge covers y -1 to 1, the
    // bottom 19 to 21, and both run from x -1 to 101.
    const double half = thickness / 2;
    auto edge = [&](double x, double y, double ew, double eh) {
        auto quad = platform::make<platform::Quad>(ew, eh, color);
        quad->setPosition(x, y);
        outline->addChild(quad);
    };
    edge(-half, -half, w + thickness, thickness);     // top
    edge(-half, h - half, w + thickness, thickness);  // bottom
    // The sides fit between top and bottom, y 1 to 19 in that example, so no corner is drawn
    // twice.
    edge(-half, half, thickness, h - thickness);      // left
    edge(w - half, half, thickness, h - thickness);   // right
    return outline;
}

}  // namespace

// The name comes without its extension. A file that cannot be read and one that cannot be decoded
// both end in null, so callers must test the result.
platform::TexturePtr AppLoader::loadPicture(const std::string& name) {
    const auto path = Assets::MANAGER.root() / "pictures" / (name + ".png");
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::FileReader::read(path, bytes, error)) {
        std::fprintf(stderr, "Picture %s cannot be read (%s); a plain colour stands in\n",
                     path.string().c_str(), error.c_str());
        return nullptr;
    }
    auto texture = platform::TextureAtlas::loadPicture(bytes, 1, &error);
    if (!texture) {
        std::fprintf(stderr, "Picture %s cannot be read (%s); a plain colour stands in\n",
                     path.string().c_str(), error.c_str());
    }
    return texture;
}

AppLoader::AppLoader(const platform::Rectangle& viewport) : _viewport(viewport) {
    build(loadPicture("loading"));
}

AppLoader::AppLoader(const platform::Rectangle& viewport, platform::TexturePtr loadingPicture)
    : _viewport(viewport) {
    build(std::move(loadingPicture));
}

void AppLoader::build(platform::TexturePtr loadingPicture) {
    const double vw = _viewport.width;
    const double vh = _viewport.height;

    if (loadingPicture) {
        auto picture = platform::make<platform::Image>(loadingPicture);
        picture->setSmoothing(true);
        // A picture wider than half the viewport is shrunk to that half; a smaller one keeps its
        // size. At a viewport width of 1000, a picture 800 wide gets scale 0.625 and becomes 500
        // wide.
        if (picture->width() > vw / 2) {
            double scale = (vw / 2) / picture->width();
            picture->setScale(scale);
        }
        _text = picture;
    } else {
        // Without its picture the loader shows the bar alone.
        _text = platform::make<platform::Sprite>();
    }
    // Centred across, with the picture's bottom edge on the vertical middle. This reads the size
    // after scaling, so it must stay below the scaling step.
    _text->setPosition(vw / 2 - _text->width() / 2, vh / 2 - _text->height());
    addChild(_text);

    _loaderContainer = platform::make<platform::Sprite>();
    const double barWidth = vw - kBarMargin;
    _outline = makeOutline(barWidth, kBarHeight, kLineThickness, kBarColor);
    _loaderContainer->addChild(_outline);
    // Made at the bar's full width, so the progress can serve directly as its horizontal scale.
    _fillBar = platform::make<platform::Quad>(barWidth, kBarHeight, kBarColor);
    _loaderContainer->addChild(_fillBar);
    _loaderContainer->setPosition((vw - _loaderContainer->width()) / 2, vh - kBarMargin);
    addChild(_loaderContainer);
}

void AppLoader::updateProgress(double progress) {
    // The value is not clamped: anything above 1 would push the fill past its outline.
    _fillBar->setScaleX(progress);
}
