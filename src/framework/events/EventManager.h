#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"

// The per-owner registry of event subscriptions: one record per dispatcher in
// each of two tables (display-framework dispatchers and the runtime's native
// ones), so an owner drops everything it subscribed with one call. The tables
// never keep a dispatcher alive; a dispatcher that is gone is simply skipped.
class EventManager {
  public:
    EventManager() = default;
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // `key` identifies the handler (owner and name) so that subscribing the same
    // handler twice to the same dispatcher and type adds no second listener.
    void addEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                          platform::Listener listener, platform::ListenerKey key = {});
    void addNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                platform::Listener listener, platform::ListenerKey key = {});
    void removeEventListener(platform::EventDispatcher* dispatcher, const std::string& type);
    void removeNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type);
    void removeAllListeners();

    bool hasRecord(const platform::EventDispatcher* dispatcher) const;
    bool hasNativeRecord(const platform::EventDispatcher* dispatcher) const;
    std::size_t recordCount() const { return framework_.size(); }
    std::size_t nativeRecordCount() const { return native_.size(); }

  private:
    struct Record {
        const platform::EventDispatcher* identity;
        std::weak_ptr<platform::EventDispatcher> dispatcher;
        std::string type;
        platform::ListenerToken token;
    };
    static void add(std::vector<Record>& table, platform::EventDispatcher* dispatcher,
                    const std::string& type, platform::Listener listener, platform::ListenerKey key);
    static void remove(std::vector<Record>& table, platform::EventDispatcher* dispatcher,
                       const std::string& type);
    static void unsubscribe(const Record& record);

    std::vector<Record> framework_;
    std::vector<Record> native_;
};
