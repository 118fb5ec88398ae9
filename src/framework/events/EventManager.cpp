/*
 * Pairs each subscription with a record of dispatcher, type and token, so that a listener can be
 * taken off later without the caller keeping the token. Both tables go through the same static
 * helpers, and only the table passed in differs. Adding and removing first discard the records of
 * dead dispatchers, then look for a match on dispatcher and type, while lookups and counts skip
 * dead records without erasing them.
 */
#include "framework/events/EventManager.h"

#include <algorithm>
#include <iostream>

namespace {
// A running total over all managers; dropping a record does not lower it.
int g_addressRecordsMade = 0;
}  // namespace

int EventManager::addressRecordsMade() {
    return g_addressRecordsMade;
}

EventManager::~EventManager() {
    removeAllListeners();
}

void EventManager::unsubscribe(const Record& record) {
    if (!record.owned) {
        record.identity->countAddressRecord(-1);
        // The record holds a const pointer so that const queries can compare with it; the cast is
        // valid because add received the dispatcher as non-const.
        const_cast<platform::EventDispatcher*>(record.identity)
            ->removeEventListener(record.type, record.token);
    } else if (auto d = record.dispatcher.lock()) {
        d->removeEventListener(record.type, record.token);
    }
}

void EventManager::prune(Table& table) {
    // A dispatcher that is gone took its listeners with it; and a new one may
    // since have been made at the same address.
    std::erase_if(table, [](const Record& r) { return r.gone(); });
}

void EventManager::add(Table& table, platform::EventDispatcher* dispatcher, const std::string& type,
                       platform::Listener listener, platform::ListenerKey key) {
    if (dispatcher == nullptr) return;
    prune(table);
    std::weak_ptr<platform::EventDispatcher> weak = dispatcher->weak_from_this();
    // Decided once, when the record is made: a dispatcher first seen in its constructor stays
    // recorded by address even if a shared_ptr owns it later.
    bool owned = !weak.expired();
    // Subscribes before the old listener is dropped, because only the returned token shows whether
    // the key was already registered. If token 7 comes back for a record holding 7, unsubscribing
    // it would remove the live listener.
    platform::ListenerToken token = dispatcher->addEventListener(type, std::move(listener), std::move(key));
    auto pos = std::find_if(table.begin(), table.end(),
                            [&](const Record& r) { return r.matches(dispatcher) && r.type == type; });
    if (pos != table.end()) {
        // The old listener goes with its record, so nothing it captured can
        // outlive its owner. The same key returns the same token: nothing to drop.
        if (pos->token != token) unsubscribe(*pos);
        pos->token = token;
        return;
    }
    if (!owned) {
        dispatcher->countAddressRecord(1);
#ifndef NDEBUG
        ++g_addressRecordsMade;
        std::cerr << "EventManager: \"" << type
                  << "\" recorded on a dispatcher no shared_ptr owns (a subscription from its "
                     "constructor?); the record names it by address and dangles if it dies first\n";
#endif
    }
    table.push_back({dispatcher, std::move(weak), owned, type, token});
}

void EventManager::remove(Table& table, platform::EventDispatcher* dispatcher, const std::string& type) {
    prune(table);
    auto pos = std::find_if(table.begin(), table.end(),
                            [&](const Record& r) { return r.matches(dispatcher) && r.type == type; });
    if (pos == table.end()) return;
    // Copied because the erase invalidates pos, and erased first so that the table is already up
    // to date while the dispatcher is called.
    Record record = *pos;
    table.erase(pos);
    unsubscribe(record);
}

bool EventManager::has(const Table& table, const platform::EventDispatcher* dispatcher) {
    // A match also needs the recorded owner to be alive, so a new dispatcher at a reused address
    // does not inherit a dead one's record.
    return std::any_of(table.begin(), table.end(), [&](const Record& r) { return r.matches(dispatcher); });
}

std::size_t EventManager::count(const Table& table) {
    return static_cast<std::size_t>(
        std::count_if(table.begin(), table.end(), [](const Record& r) { return !r.gone(); }));
}

void EventManager::addEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                    platform::Listener listener, platform::ListenerKey key) {
    add(_framework, dispatcher, type, std::move(listener), std::move(key));
}

void EventManager::addNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type,
                                          platform::Listener listener, platform::ListenerKey key) {
    add(_native, dispatcher, type, std::move(listener), std::move(key));
}

void EventManager::removeEventListener(platform::EventDispatcher* dispatcher, const std::string& type) {
    remove(_framework, dispatcher, type);
}

void EventManager::removeNativeEventListener(platform::EventDispatcher* dispatcher, const std::string& type) {
    remove(_native, dispatcher, type);
}

void EventManager::removeAllListeners() {
    // Move the tables out first, so the registry is empty (and usable) even while
    // the unsubscriptions run.
    Table framework;
    Table native;
    // A subscription made while the loops below run lands in the emptied member tables and is not
    // dropped by this call.
    framework.swap(_framework);
    native.swap(_native);
    for (const Record& r : framework) unsubscribe(r);
    for (const Record& r : native) unsubscribe(r);
}

bool EventManager::hasRecord(const platform::EventDispatcher* dispatcher) const {
    return has(_framework, dispatcher);
}

bool EventManager::hasNativeRecord(const platform::EventDispatcher* dispatcher) const {
    return has(_native, dispatcher);
}

std::size_t EventManager::recordCount() const {
    return count(_framework);
}

std::size_t EventManager::nativeRecordCount() const {
    return count(_native);
}
