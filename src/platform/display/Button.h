#pragma once

#include <memory>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/textures/Texture.h"

namespace platform {

class TouchEvent;

// A button drawn from textures: up, and optionally down and over (hovered).
// A touch that begins on it and ends on it sends "triggered" (bubbling). With
// no down texture of its own the button shrinks a little while pressed, about
// its centre, so a press always shows.
class Button : public DisplayObjectContainer {
public:
    enum class State { Up, Down, Over };

    explicit Button(TexturePtr upState, TexturePtr downState = nullptr, TexturePtr overState = nullptr);

    State state() const { return state_; }
    const TexturePtr& upState() const { return up_; }
    const TexturePtr& downState() const { return down_; }
    const TexturePtr& overState() const { return over_; }
    void setUpState(TexturePtr texture);
    void setDownState(TexturePtr texture);
    void setOverState(TexturePtr texture);
    // The scale of the face while pressed (0.9 without a down texture, else 1).
    double scaleWhenDown() const { return scaleWhenDown_; }
    void setScaleWhenDown(double scale);

    void dispose() override;
    int sendTextures() override;

private:
    void onTouch(TouchEvent& event);
    void setState(State state);
    bool isInside(double localX, double localY) const;

    TexturePtr up_, down_, over_;
    double scaleWhenDown_;
    State state_ = State::Up;
    std::shared_ptr<Sprite> face_;
    std::shared_ptr<Image> image_;
};

}  // namespace platform
