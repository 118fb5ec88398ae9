#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

// The per-owner registry of event subscriptions, so that an owner drops
// everything it subscribed with one call when it closes. Two tables: the display
// framework's dispatchers (display objects and models) and the runtime's native
// ones. A record is kept per dispatcher and event type.
//
// The tables never keep a dispatcher alive: a dispatcher owned by a shared_ptr
// is held weakly and forgotten once it is gone. A dispatcher that no shared_ptr
// owns (one on the stack, or one still in its constructor) is recorded by
// address and must outlive its records. Debug builds report both such a record
// and a dispatcher that dies while one still names it, with a log line and a
// count the tests read.
class EventManager {
public:
    EventManager() = default;
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Subscribes the listener and records it, replacing (and unsubscribing) the
    // dispatcher's earlier record for the same type. `key` identifies the
    // handler (owner and name): subscribing the same key again adds no second
    // listener.
    void addEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                          platform::Listener listener, platform::ListenerKey key = {});
    void addNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                platform::Listener listener, platform::ListenerKey key = {});
    // Unsubscribes the recorded listener of that type and forgets its record.
    void removeEventListener(platform::EventDispatcher* dispatcher, const std::string& type);
    void removeNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type);
    // Unsubscribes and forgets every record, framework table first. The registry
    // can be used again afterwards.
    void removeAllListeners();

    bool hasRecord(const platform::EventDispatcher* dispatcher) const;
    bool hasNativeRecord(const platform::EventDispatcher* dispatcher) const;
    // Records of dispatchers that still exist.
    std::size_t recordCount() const;
    std::size_t nativeRecordCount() const;

    // Records made by address (no shared_ptr owned the dispatcher), counted in
    // debug builds only.
    static int addressRecordsMade();
    // Whether the two checks above run in this build.
    static constexpr bool debugChecks() {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }

private:
    struct Record {
        const platform::EventDispatcher* identity;
        std::weak_ptr<platform::EventDispatcher> dispatcher;
        bool owned;  // false: no shared_ptr owned the dispatcher when it was recorded
        std::string type;
        platform::ListenerToken token;

        bool gone() const { return owned && dispatcher.expired(); }
        bool matches(const platform::EventDispatcher* d) const { return !gone() && identity == d; }
    };
    using Table = std::vector<Record>;

    static void add(Table& table, platform::EventDispatcher* dispatcher, const std::string& type,
                    platform::Listener listener, platform::ListenerKey key);
    static void remove(Table& table, platform::EventDispatcher* dispatcher, const std::string& type);
    static void unsubscribe(const Record& record);
    static void prune(Table& table);
    static bool has(const Table& table, const platform::EventDispatcher* dispatcher);
    static std::size_t count(const Table& table);

    Table _framework;
    Table _native;
};
