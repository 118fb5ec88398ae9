#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneVO.h"
#include "framework/ui/TransitionerConsts.h"
#include "framework/ui/TransitionerMode.h"
#include "platform/anim/Tween.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

// The fade curtain above the scenes: a black and a white quad over the whole
// stage. A fade-out covers the screen before a scene ends, a fade-in clears it
// when the next one starts. Each fade is a tween of its own on the frame
// scheduler; a running fade is not stopped by a newer one and still calls its
// own callback.
class Transitioner : public platform::Sprite {
public:
    explicit Transitioner(double tweenTime = TransitionerConsts::TWEEN_TIME_DEFAULT);

    // Both quads opaque, then the mode's quad fades to transparent (1 - t^3).
    void transitionIn(OrvaneCallback callback = {}, const std::string& mode = TransitionerMode::FADE_BLACK,
                      double tweenTime = TransitionerConsts::TWEEN_TIME_DEFAULT,
                      std::vector<std::any> onCompleteArgs = {});
    // Both quads transparent, then the mode's quad fades to opaque (t^3).
    void transitionOut(OrvaneCallback callback, const std::string& mode = TransitionerMode::FADE_BLACK,
                       double tweenTime = TransitionerConsts::TWEEN_TIME_DEFAULT,
                       std::vector<std::any> onCompleteArgs = {});

    const std::shared_ptr<platform::Quad>& screenBlack() const { return _screenBlack; }
    const std::shared_ptr<platform::Quad>& screenWhite() const { return _screenWhite; }
    double tweenTime() const { return _tweenTime; }

private:
    void fade(const std::shared_ptr<platform::Quad>& quad, double toAlpha, double time,
              OrvaneCallback callback, std::vector<std::any> args);

    double _tweenTime;
    std::shared_ptr<platform::Quad> _screenBlack;
    std::shared_ptr<platform::Quad> _screenWhite;
    platform::TweenPtr _tween;
};
