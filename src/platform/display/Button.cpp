/*
 * Shows one of three textures according to the pointer's state and reports a click when a touch is
 * released inside the button. Touch events arrive in onTouch, which picks a state, and setState
 * alone turns that state into a texture, scale and position. The setters run setState again with
 * the current state, so a change shows at once. The up texture sets the size for both hit testing
 * and centring, whichever face is showing.
 */
#include "platform/display/Button.h"

#include "platform/events/TouchEvent.h"
#include "platform/render/GpuPrewarm.h"

namespace platform {

namespace {
constexpr double kPressedScale = 0.9;
}

// The shrink is chosen once, from down_ because downState has been moved from; a down texture set
// later leaves the scale as it is.
Button::Button(TexturePtr upState, TexturePtr downState, TexturePtr overState)
    : up_(std::move(upState)),
      down_(std::move(downState)),
      over_(std::move(overState)),
      scaleWhenDown_(down_ ? 1.0 : kPressedScale),
      face_(make<Sprite>()),
      image_(make<Image>(up_)) {
    face_->addChild(image_);
    addChild(face_);
    // The listener lives on this button and dies with it.
    addEventListener(EventType::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
}

void Button::setUpState(TexturePtr texture) {
    up_ = std::move(texture);
    setState(state_);
}

void Button::setDownState(TexturePtr texture) {
    down_ = std::move(texture);
    setState(state_);
}

void Button::setOverState(TexturePtr texture) {
    over_ = std::move(texture);
    setState(state_);
}

void Button::setScaleWhenDown(double scale) {
    scaleWhenDown_ = scale;
    setState(state_);
}

// The right and bottom edges are outside. Without an up texture the size is 0 by 0, so no point is
// inside and the button cannot trigger.
bool Button::isInside(double localX, double localY) const {
    double w = up_ ? up_->width() : 0, h = up_ ? up_->height() : 0;
    return localX >= 0 && localY >= 0 && localX < w && localY < h;
}

void Button::setState(State state) {
    state_ = state;
    const TexturePtr* face = &up_;
    if (state == State::Down && down_) face = &down_;
    if (state == State::Over && over_) face = &over_;
    image_->setTexture(*face);
    image_->readjustSize();
    double scale = state == State::Down ? scaleWhenDown_ : 1.0;
    double w = up_ ? up_->width() : 0, h = up_ ? up_->height() : 0;
    face_->setScale(scale);
    // Keeps the shrunken face centred: a width of 100 at scale 0.9 moves it right by 5.
    face_->setPosition(w * (1 - scale) / 2, h * (1 - scale) / 2);
}

void Button::onTouch(TouchEvent& event) {
    if (isDisposed()) return;
    const Touch* touch = event.getTouch(this);
    if (touch == nullptr) {
        // The pointer hovers something else now.
        if (state_ == State::Over) setState(State::Up);
        return;
    }
    Point p = touch->getLocation(this);
    switch (touch->phase) {
        case TouchPhase::Hover:
            // Hovering does not lift a pressed button.
            if (state_ != State::Down) setState(State::Over);
            break;
        case TouchPhase::Began:
            setState(State::Down);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Dragging out releases the look, and dragging back in presses it again.
            setState(isInside(p.x, p.y) ? State::Down : State::Up);
            break;
        case TouchPhase::Ended: {
            // Every touch this button hears began on it (a touch keeps its first target).
            bool triggered = isInside(p.x, p.y);
            // The state is reset before the dispatch, so handlers find the button already up and
            // nothing touches it afterwards.
            setState(State::Up);
            // A handler may dispose the button or drop the last reference to it.
            auto self = sharedFromThis();
            if (triggered) dispatchEventWith(EventType::TRIGGERED, true);
            break;
        }
    }
}

int Button::sendTextures() {
    int sent = 0;
    // image_ holds just one face at a time, so all three are sent here; a face that was not given
    // is passed as null.
    for (const TexturePtr* face : {&up_, &down_, &over_}) sent += uploadTexture(face->get());
    return sent + DisplayObjectContainer::sendTextures();
}

void Button::dispose() {
    if (isDisposed()) return;
    DisplayObjectContainer::dispose();
    up_.reset();
    down_.reset();
    over_.reset();
}

}  // namespace platform
