#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/textures/Texture.h"

namespace platform {
class Image;
}

// One lane's guide: a dashed line from the top of the stage down to a
// collection circle on the landing line. It shows while a token uses the lane
// and flashes the timing of each correct answer.
class LetterGuide : public platform::Sprite {
public:
    static constexpr int LINE_THICKNESS = 6;
    static constexpr int CIRCLE_LINE_THICKNESS = 3;
    static constexpr double ON_TIME = 0.1;

    explicit LetterGuide(int collectionCircleWidth);

    void show();
    void hide();
    // Yellow with two ripples when on time (below 0.1 s), dull red when late.
    void showResponseTimeFeedback(double responseTimeAccuracy);

    void dispose() override;

    int guideHeight() const { return _guideHeight; }
    platform::Sprite* dashedLine() const { return _dashedLine.get(); }
    platform::Sprite* collectionCircle() const { return _collectionCircle.get(); }
    platform::Sprite* ripple(int k) const { return _ripples.at(k).get(); }
    // The colour the collection circle's picture is multiplied by.
    std::uint32_t collectionCircleColor() const;

private:
    std::shared_ptr<platform::Sprite> makeCircle();
    void setCollectionCircleColor(std::uint32_t color);

    int _collectionCircleWidth;
    int _guideHeight;
    std::shared_ptr<platform::Sprite> _dashedLine;
    std::shared_ptr<platform::Sprite> _rippleLayer;
    std::vector<std::shared_ptr<platform::Sprite>> _ripples;
    std::shared_ptr<platform::Sprite> _collectionCircle;
    std::vector<platform::TexturePtr> _textures;
};

using LetterGuidePtr = std::shared_ptr<LetterGuide>;
