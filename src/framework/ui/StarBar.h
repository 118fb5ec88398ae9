#pragma once

#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/textures/Texture.h"

// A row of stars that fills from the left to a share of the bar: a row of base
// (empty) stars under an identical row of fill stars, of which only the part
// inside a sliding clip rectangle shows.
//
//   auto bar = platform::make<StarBar>(3, 4, base, fill);
//   bar->showResults(50);  // slides to the middle of the second star over 1.5 s
class StarBar : public platform::Sprite {
public:
    static constexpr double FILL_TIME = 1.5;
    // Without textures of the caller's the stars are plain discs.
    static constexpr int DEFAULT_STAR_RADIUS = 20;
    static constexpr int DEFAULT_BASE_COLOR = 0x333333;
    static constexpr int DEFAULT_FILL_COLOR = 0xFFFF33;

    explicit StarBar(int numStars = 3, int padding = 5, platform::TexturePtr baseStarTexture = nullptr,
                     platform::TexturePtr fillStarTexture = nullptr);
    ~StarBar() override;

    // Slides the fill's right edge to `percent` of the bar. The caller keeps
    // percent within 1 to 100.
    void showResults(double percent);

    // Also releases the default textures the bar drew for itself.
    void dispose() override;

    int numStars() const { return _numStars; }
    int padding() const { return _padding; }
    const platform::TexturePtr& baseStarTexture() const { return _baseStarTexture; }
    const platform::TexturePtr& fillStarTexture() const { return _fillStarTexture; }
    const std::shared_ptr<platform::Sprite>& baseRow() const { return _baseRow; }
    const std::shared_ptr<platform::Sprite>& fillRow() const { return _fillRow; }
    // The right edge of the fill's clip, in the fill row's coordinates: how far the fill shows.
    double fillEdge() const;

private:
    static platform::TexturePtr drawDefaultStar(int color);
    void buildRows();

    int _numStars;
    int _padding;
    platform::TexturePtr _baseStarTexture;
    platform::TexturePtr _fillStarTexture;
    bool _ownsBaseTexture = false;
    bool _ownsFillTexture = false;
    std::shared_ptr<platform::Sprite> _baseRow;
    std::shared_ptr<platform::Sprite> _fillRow;
};

using StarBarPtr = std::shared_ptr<StarBar>;
