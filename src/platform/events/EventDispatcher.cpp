/*
 * Stores listeners per event type and runs them synchronously, first on the target and then, for
 * bubbling events, on the chain given by bubbleParent. Each listener lives in a shared Entry held
 * by the type's list and by the snapshot of any dispatch in progress. Removal therefore does two
 * things: it sets the entry's removed flag, which running dispatches check, and takes the entry
 * out of the list, which later dispatches read. dispatchEvent fixes the path and the target, and
 * invokeListeners handles one dispatcher at a time.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <iostream>

namespace platform {

namespace {
ListenerToken nextToken() {
    static ListenerToken counter = 0;
    // One counter serves all dispatchers, so a token taken from one never matches a listener on
    // another. Incrementing before returning makes the first token 1, which keeps 0 invalid.
    return ++counter;
}

int g_diedWithAddressRecords = 0;
}  // namespace

int EventDispatcher::diedWithAddressRecords() {
    return g_diedWithAddressRecords;
}

Event::Event(std::string type, bool bubbles, std::shared_ptr<Payload> data)
    : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}

EventDispatcher::~EventDispatcher() {
#ifndef NDEBUG
    if (addressRecords_ > 0) {
        // The registry holding the record will reach this address again when it
        // unsubscribes: freed memory, or a stranger made there since.
        ++g_diedWithAddressRecords;
        std::cerr << "EventDispatcher: destroyed while " << addressRecords_
                  << " registry record(s) still name it by address\n";
    }
#endif
    // A handler may destroy a dispatcher that no shared_ptr owns while its listeners are running.
    // The snapshot keeps the entries alive, and the flag makes the loop skip those still to come.
    for (auto& [type, entries] : listeners_) {
        for (auto& e : entries) e->removed = true;
    }
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, Listener listener, ListenerKey key) {
    auto& entries = listeners_[type];
    if (!key.empty()) {
        for (auto& e : entries) {
            // For a repeated key the new function is dropped and the first one stays, in its
            // original position. To replace a handler, remove it before adding it again.
            if (e->key == key) return e->token;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->token = nextToken();
    entry->key = std::move(key);
    entry->fn = std::move(listener);
    entries.push_back(entry);
    return entry->token;
}

// Sets the flag before erasing, because a running snapshot may still hold the entry and would
// otherwise call it. Erasing the last listener leaves an empty list under the type, so lookups
// must test for emptiness as well as for the key.
bool EventDispatcher::removeEventListener(const std::string& type, ListenerToken token) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    auto& entries = it->second;
    auto pos = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e->token == token; });
    if (pos == entries.end()) return false;
    (*pos)->removed = true;
    entries.erase(pos);
    return true;
}

bool EventDispatcher::removeEventListener(const std::string& type, const ListenerKey& key) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    auto& entries = it->second;
    // At most one entry can match a non-empty key, since addEventListener refuses duplicates, so
    // the first match is enough.
    auto pos = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e->key == key; });
    if (pos == entries.end()) return false;
    (*pos)->removed = true;
    entries.erase(pos);
    return true;
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    if (type.empty()) {
        // Every entry is flagged before the map is cleared; clearing alone would not stop a
        // dispatch that is already walking its snapshot.
        for (auto& [t, entries] : listeners_) {
            for (auto& e : entries) e->removed = true;
        }
        listeners_.clear();
        return;
    }
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

bool EventDispatcher::hasEventListener(const std::string& type, ListenerToken token) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](auto& e) { return e->token == token; });
}

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

void EventDispatcher::invokeListeners(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end() || it->second.empty()) return;
    // Snapshot: listeners added now are not called by this dispatch; removed ones are skipped.
    std::vector<std::shared_ptr<Entry>> snapshot = it->second;
    event.currentTarget_ = this;
    for (auto& entry : snapshot) {
        if (entry->removed) continue;
        // The snapshot's reference keeps this function object alive even when the handler
        // unsubscribes itself while running.
        entry->fn(event);
        // Only the immediate stop ends this loop. After a plain stopPropagation the remaining
        // listeners here still run, and dispatchEvent then ends the walk.
        if (event.stopsImmediatePropagation_) break;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Gather the path as strong references first, so a handler that disposes or
    // detaches any of them cannot free an object the dispatch still walks.
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    std::vector<EventDispatcher*> path;
    path.push_back(this);
    // The lock yields null for a dispatcher not owned by a shared_ptr, such as one on the stack.
    // It is still on the path, but its owner must keep it alive through the dispatch.
    if (auto self = weak_from_this().lock()) keepAlive.push_back(std::move(self));
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p != nullptr; p = p->bubbleParent()) {
            path.push_back(p);
            if (auto strong = p->weak_from_this().lock()) keepAlive.push_back(std::move(strong));
        }
    }
    event.target_ = this;
    for (EventDispatcher* d : path) {
        d->invokeListeners(event);
        if (event.stopsPropagation_) break;
    }
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles,
                                        std::shared_ptr<Payload> data) {
    // The event lives on this stack frame, so a listener must not keep its address after
    // returning; the payload can be kept through its shared_ptr.
    Event event(type, bubbles, std::move(data));
    dispatchEvent(event);
}

}  // namespace platform
