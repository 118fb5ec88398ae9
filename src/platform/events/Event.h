#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class EventDispatcher;

// Anything carried as an event's data derives from this, so a listener can
// recover its type with dataAs<T>().
struct Payload {
    virtual ~Payload() = default;
};

class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::shared_ptr<Payload> data = nullptr);
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const std::shared_ptr<Payload>& data() const { return data_; }
    template <class T>
    std::shared_ptr<T> dataAs() const {
        return std::dynamic_pointer_cast<T>(data_);
    }

    // The dispatcher the event was sent to, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopsPropagation_ = true; }
    void stopImmediatePropagation() {
        stopsPropagation_ = true;
        stopsImmediatePropagation_ = true;
    }
    bool propagationStopped() const { return stopsPropagation_; }
    bool immediatePropagationStopped() const { return stopsImmediatePropagation_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    std::shared_ptr<Payload> data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopsPropagation_ = false;
    bool stopsImmediatePropagation_ = false;
};

// Event types sent by the runtime and the display framework.
namespace EventType {
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ADDED = "added";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* TRIGGERED = "triggered";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* CHANGE = "change";
inline constexpr const char* TOUCH = "touch";
inline constexpr const char* KEY_DOWN = "keyDown";
inline constexpr const char* KEY_UP = "keyUp";
inline constexpr const char* RESIZE = "resize";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* ROOT_CREATED = "rootCreated";
inline constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
}  // namespace EventType

// The frame event: passed time since the previous frame, in seconds.
class EnterFrameEvent : public Event {
public:
    explicit EnterFrameEvent(double passedTime, const std::string& type = EventType::ENTER_FRAME)
        : Event(type, false), passedTime_(passedTime) {}
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

// Key events use the game's key-code convention: capital letters 65..90,
// space 32, left arrow 37; charCode is the character the key types (0 if none).
class KeyboardEvent : public Event {
public:
    KeyboardEvent(const std::string& type, int keyCode, int charCode)
        : Event(type, false), keyCode_(keyCode), charCode_(charCode) {}
    int keyCode() const { return keyCode_; }
    int charCode() const { return charCode_; }

private:
    int keyCode_;
    int charCode_;
};

}  // namespace platform
