#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/events/Event.h"

namespace platform {

using ListenerToken = std::uint64_t;  // 0 is never a valid token
using Listener = std::function<void(Event&)>;

// Identifies a handler, since lambdas cannot be compared: the object that
// subscribes it and a name. A second subscription with the same non-empty key
// to the same event type is ignored and returns the first one's token.
struct ListenerKey {
    const void* owner = nullptr;
    std::string name;
    bool empty() const { return owner == nullptr && name.empty(); }
    bool operator==(const ListenerKey& other) const { return owner == other.owner && name == other.name; }
};

// Synchronous dispatch in subscription order. During a dispatch:
// - a listener added is not called by that dispatch,
// - a listener removed is not called afterwards,
// - the bubbling path is gathered (as strong references) before the first handler runs,
// - a handler may remove listeners, dispose its target, or drop the last outside reference to it.
class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher() = default;
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerToken addEventListener(const std::string& type, Listener listener, ListenerKey key = {});
    bool removeEventListener(const std::string& type, ListenerToken token);
    bool removeEventListener(const std::string& type, const ListenerKey& key);
    // Removes every listener of one type, or of every type when type is empty.
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;
    bool hasEventListener(const std::string& type, ListenerToken token) const;
    std::size_t listenerCount(const std::string& type) const;

    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false,
                           std::shared_ptr<Payload> data = nullptr);

    // Runs this dispatcher's own listeners for the event, without bubbling;
    // broadcasts (frame and key events) use it.
    void invokeListeners(Event& event);

    // A registry that keeps a record of this dispatcher by its address (no
    // shared_ptr owned it when the record was made) counts itself in and out
    // here: such a record dangles once the dispatcher is gone, so debug builds
    // report a dispatcher that dies while one still names it.
    void countAddressRecord(int delta) const { addressRecords_ += delta; }
    int addressRecords() const { return addressRecords_; }
    // Dispatchers that died while an address record still named them (debug
    // builds only; stays 0 otherwise).
    static int diedWithAddressRecords();

protected:
    // The next dispatcher on a bubbling path (a display object's parent).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        ListenerToken token;
        ListenerKey key;
        Listener fn;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
    mutable int addressRecords_ = 0;
};

// Dispatchers of the runtime itself (the native stage's keys, the native frame
// event), kept apart from the display framework's dispatchers.
class NativeEventDispatcher : public EventDispatcher {};

}  // namespace platform
