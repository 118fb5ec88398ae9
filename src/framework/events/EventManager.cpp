#include "framework/events/EventManager.h"

#include <algorithm>

EventManager::~EventManager() {
    removeAllListeners();
}

void EventManager::unsubscribe(const Record& record) {
    if (auto d = record.dispatcher.lock()) d->removeEventListener(record.type, record.token);
}

void EventManager::add(std::vector<Record>& table, platform::EventDispatcher* dispatcher,
                       const std::string& type, platform::Listener listener, platform::ListenerKey key) {
    if (dispatcher == nullptr) return;
    auto pos =
        std::find_if(table.begin(), table.end(), [&](const Record& r) { return r.identity == dispatcher; });
    platform::ListenerToken token = dispatcher->addEventListener(type, std::move(listener), std::move(key));
    if (pos != table.end()) {
        // One record per dispatcher: a new subscription replaces the old one,
        // and the old listener is dropped so nothing it captured can outlive its owner.
        if (pos->token != token || pos->type != type) unsubscribe(*pos);
        pos->type = type;
        pos->token = token;
        pos->dispatcher = dispatcher->weak_from_this();
        return;
    }
    table.push_back({dispatcher, dispatcher->weak_from_this(), type, token});
}

void EventManager::remove(std::vector<Record>& table, platform::EventDispatcher* dispatcher,
                          const std::string& type) {
    auto pos =
        std::find_if(table.begin(), table.end(), [&](const Record& r) { return r.identity == dispatcher; });
    if (pos == table.end()) return;
    Record record = *pos;
    table.erase(pos);
    if (record.type == type) unsubscribe(record);
}

void EventManager::addEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                    platform::Listener listener, platform::ListenerKey key) {
    add(framework_, dispatcher, type, std::move(listener), std::move(key));
}

void EventManager::addNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                          platform::Listener listener, platform::ListenerKey key) {
    add(native_, dispatcher, type, std::move(listener), std::move(key));
}

void EventManager::removeEventListener(platform::EventDispatcher* dispatcher, const std::string& type) {
    remove(framework_, dispatcher, type);
}

void EventManager::removeNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type) {
    remove(native_, dispatcher, type);
}

void EventManager::removeAllListeners() {
    // Move the tables out first: an unsubscription can run no code of ours, but
    // a registry emptied this way must accept new records at once.
    std::vector<Record> framework;
    std::vector<Record> native;
    framework.swap(framework_);
    native.swap(native_);
    for (const Record& r : framework) unsubscribe(r);
    for (const Record& r : native) unsubscribe(r);
}

bool EventManager::hasRecord(const platform::EventDispatcher* dispatcher) const {
    return std::any_of(framework_.begin(), framework_.end(),
                       [&](const Record& r) { return r.identity == dispatcher; });
}

bool EventManager::hasNativeRecord(const platform::EventDispatcher* dispatcher) const {
    return std::any_of(native_.begin(), native_.end(),
                       [&](const Record& r) { return r.identity == dispatcher; });
}
