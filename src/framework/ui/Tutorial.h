#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/Timeline.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/textures/Texture.h"

struct TutorialMode {
    static constexpr const char* PRESS = "touch";
    static constexpr const char* SWIPE = "swipe";
};

// The hand shown over a control during a tutorial step. In "touch" mode it
// pulses (press in, hold, release: 0.6 s a pass) until completed; "swipe" has
// no animation and leaves the hand transparent. It takes no touches.
class Tutorial : public platform::Sprite {
public:
    Tutorial(platform::TexturePtr gestureTexture, std::string tutorialMode,
             std::optional<platform::Point> targetPoint = std::nullopt, bool mirrorGestureImage = false);

    // Stops the pulse where it is, fades the hand out in 0.2 s, then calls back.
    void complete(std::function<void()> callback = {});

    void dispose() override;

protected:
    platform::TexturePtr _gestureTexture;
    std::string _tutorialMode;
    std::optional<platform::Point> _targetPoint;
    bool _mirrorGestureImage;
    std::shared_ptr<platform::Sprite> _gestureSprite;
    platform::TimelinePtr _tweenTimeline;

private:
    void startPressAnimation();
};
