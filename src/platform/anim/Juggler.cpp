/*
 * Advances scheduled objects in list order while letting their callbacks change that list. While
 * advancing_ is above zero, a removal only empties its slot and compact does nothing, so indices
 * stay valid; the empty slots are swept out when the outermost advance ends. The removal methods
 * share dropIf, and the dispose observer reaches it through removeByTarget. Tickers live in a list
 * of their own and run after the objects.
 */
#include "platform/anim/Juggler.h"

#include <algorithm>

#include "platform/app/AppContext.h"

namespace platform {

Juggler& Juggler::main() {
    return AppContext::current().juggler;
}

Juggler::Juggler() {
    // The observer captures this, so the destructor has to unregister it before the juggler is
    // gone.
    disposeObserver_ = DisplayObject::addDisposeObserver(
        [this](DisplayObject* object) { removeByTarget(animationKey(object)); });
}

Juggler::~Juggler() {
    DisplayObject::removeDisposeObserver(disposeObserver_);
}

void Juggler::add(std::shared_ptr<Animatable> object) {
    // Holding itself would make advanceTime recurse without end, and holding an object twice would
    // advance it twice a frame.
    if (!object || object.get() == this || contains(object.get())) return;
    objects_.push_back(std::move(object));
}

template <class Pred>
void Juggler::dropIf(Pred pred) {
    // Dropped entries are released only after the list is consistent again:
    // their destructors may come back into the juggler.
    std::vector<std::shared_ptr<Animatable>> dropped;
    for (auto& slot : objects_) {
        if (slot && pred(*slot)) dropped.push_back(std::move(slot));
    }
    compact();
}

void Juggler::remove(const Animatable* object) {
    dropIf([object](const Animatable& o) { return &o == object; });
}

bool Juggler::contains(const Animatable* object) const {
    if (object == nullptr) return false;
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
}

void Juggler::removeTweens(const void* targetKey) {
    if (targetKey == nullptr) return;
    dropIf([targetKey](const Animatable& o) {
        // The type test leaves delayed calls on the same target in place; removeByTarget takes
        // those as well.
        return dynamic_cast<const Tween*>(&o) != nullptr && o.animationTarget() == targetKey;
    });
}

bool Juggler::containsTweens(const TweenTarget& target) const {
    if (target.key() == nullptr) return false;
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) {
        auto* tween = dynamic_cast<Tween*>(o.get());
        return tween != nullptr && tween->animationTarget() == target.key();
    });
}

void Juggler::removeByTarget(const void* targetKey) {
    if (targetKey == nullptr) return;
    dropIf([targetKey](const Animatable& o) { return o.animationTarget() == targetKey; });
}

void Juggler::purge() {
    // Moved out first: releasing an object may dispose display objects, which
    // comes back here through the dispose observer.
    std::vector<std::shared_ptr<Animatable>> dropped;
    // During an advance the slots are emptied but the list keeps its length; otherwise the whole
    // list is swapped out at once.
    if (advancing_ > 0) {
        for (auto& slot : objects_) dropped.push_back(std::move(slot));
    } else {
        dropped.swap(objects_);
    }
}

DelayedCallPtr Juggler::delayCall(AnimCallback call, double delay, TweenTarget target, int repeat) {
    auto dc = std::make_shared<DelayedCall>(std::move(call), delay, std::move(target));
    dc->setRepeat(repeat);
    add(dc);
    return dc;
}

TweenPtr Juggler::tween(TweenTarget target, double duration, const std::vector<TweenProp>& props,
                        EaseFunction ease) {
    auto t = std::make_shared<Tween>(std::move(target), duration, std::move(ease));
    // Properties are attached before the tween joins the list, so it is complete by its first
    // advance.
    for (const TweenProp& p : props) t->animate(p);
    add(t);
    return t;
}

void Juggler::advanceTime(double passedTime) {
    elapsed_ += passedTime;
    ++advancing_;
    // Only the objects present now: later additions wait for the next advance.
    std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
        // This copy keeps the object alive if its own callback removes it from the juggler.
        std::shared_ptr<Animatable> object = objects_[i];
        if (!object) continue;
        object->advanceTime(passedTime);
        // The slot is compared again because the call above may have emptied it.
        if (object->isComplete() && i < objects_.size() && objects_[i] == object) objects_[i].reset();
    }
    --advancing_;
    compact();

    // Iterating over a copy lets a ticker add or remove tickers. One added now waits for the next
    // advance, and one removed by an earlier ticker fails the lookup and is skipped.
    auto tickers = tickers_;
    for (auto& [id, ticker] : tickers) {
        bool registered =
            std::any_of(tickers_.begin(), tickers_.end(), [id = id](auto& t) { return t.first == id; });
        if (registered) ticker(passedTime);
    }
}

void Juggler::compact() {
    // During an advance the slots stay where they are (indices are in use).
    if (advancing_ > 0) return;
    std::erase_if(objects_, [](const auto& o) { return o == nullptr; });
}

int Juggler::numObjects() const {
    // Slots emptied during an advance are still in the list, so its size would count too many.
    return static_cast<int>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

int Juggler::addTicker(std::function<void(double)> ticker) {
    tickers_.emplace_back(++nextTickerId_, std::move(ticker));
    return nextTickerId_;
}

void Juggler::removeTicker(int id) {
    std::erase_if(tickers_, [id](auto& t) { return t.first == id; });
}

}  // namespace platform
