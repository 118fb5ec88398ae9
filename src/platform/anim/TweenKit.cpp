/*
 * Runs property tweens on a scheduler of the kit's own, which a ticker on Juggler::main()
 * advances, and files them by target so they can be found, killed or overwritten. Making a tween
 * registers it; `to` and `from` also hand it to the scheduler. The registry holds raw pointers and
 * owns nothing, so a tween must leave it through unregisterTween before it is destroyed. Registry
 * and scheduler are made together on first use and go together, after which g_kitGone turns
 * queries, kills and removals into no-ops.
 */
#include "platform/anim/TweenKit.h"

#include <algorithm>
#include <unordered_map>

#include "platform/anim/Juggler.h"
#include "platform/app/AppContext.h"

namespace platform {

namespace {
bool g_kitGone = false;

}  // namespace

// One of the application context's pieces, all listed in platform/app/AppContext.h.
struct TweenKitState {
    // Every kit tween that has not been killed, by target; declared before the
    // juggler so that the tweens it releases can still find it.
    std::unordered_map<const void*, std::vector<Tween*>> registry;
    Juggler juggler;
    int disposeObserver = 0;
    int ticker = 0;

    // Both callbacks look the state up again when they run, and the context lists it only after
    // this constructor returns, so nothing in here may call into the kit. The observer needs the
    // key alone, and it has to be the same animationKey a TweenTarget stores for a display object.
    TweenKitState() {
        disposeObserver = DisplayObject::addDisposeObserver(
            [](DisplayObject* object) { TweenKit::killTweensOf(TweenTarget::plain(animationKey(object))); });
        ticker = Juggler::main().addTicker([](double dt) { TweenKit::advanceTime(dt); });
    }
    ~TweenKitState() {
        // Set before the members are destroyed: tweens released with the juggler may call
        // unregisterTween, which must return early instead of reaching for a state that is being
        // torn down.
        g_kitGone = true;
        DisplayObject::removeDisposeObserver(disposeObserver);
        Juggler::main().removeTicker(ticker);
    }
};

namespace {

TweenKitState& state() {
    return AppContext::current().part<TweenKitState>();
}
}  // namespace

TweenPtr TweenKit::make(TweenTarget target, double duration, TweenVars vars) {
    auto tween = std::make_shared<Tween>(std::move(target), duration, vars.ease ? vars.ease : Ease::quadOut);
    for (const TweenProp& p : vars.props) tween->animate(p);
    tween->setDelay(vars.delay);
    tween->setRepeat(vars.repeat);
    tween->setRepeatDelay(vars.repeatDelay);
    tween->setYoyo(vars.yoyo);
    tween->setOnStart(std::move(vars.onStart));
    tween->setOnUpdate(std::move(vars.onUpdate));
    tween->setOnComplete(std::move(vars.onComplete));
    tween->overwrite_ = vars.overwrite;
    tween->kitManaged_ = true;
    // Registered before it runs, so killTweensOf also reaches tweens that wait or sit in a
    // timeline. The returned pointer is the only owner until the tween is scheduled or stored.
    registerTween(tween.get());
    return tween;
}

TweenPtr TweenKit::to(TweenTarget target, double duration, TweenVars vars) {
    TweenPtr tween = make(std::move(target), duration, std::move(vars));
    schedule(tween);
    return tween;
}

TweenPtr TweenKit::from(TweenTarget target, double duration, TweenVars vars) {
    TweenPtr tween = make(std::move(target), duration, std::move(vars));
    if (tween->target().alive()) {
        // Swaps the ends: with alpha at 1 and a given value of 0, it writes 0 now and makes 1 the
        // goal. The start value is still read when the tween starts, so the 0 written here shows
        // through any delay.
        for (Tween::Bound& b : tween->props_) {
            double now = tween->read(b);
            tween->write(b, b.end);
            b.end = now;
        }
    }
    schedule(tween);
    return tween;
}

void TweenKit::killTweensOf(const TweenTarget& target) {
    if (g_kitGone || target.key() == nullptr) return;
    auto& registry = state().registry;
    auto it = registry.find(target.key());
    if (it == registry.end()) return;
    // Walks a copy, because unregisterTween erases from this very vector and may drop the whole
    // map entry.
    std::vector<Tween*> tweens = it->second;
    for (Tween* t : tweens) t->kill();
}

void TweenKit::killTweensOf(const TweenTarget& target, const std::vector<TweenPropertyId>& properties) {
    if (g_kitGone || target.key() == nullptr) return;
    auto& registry = state().registry;
    auto it = registry.find(target.key());
    if (it == registry.end()) return;
    // Scale is split in two because its halves are overwritten separately. Custom is left out:
    // without a name there is nothing to match it by.
    std::vector<TweenPropertyId> ids;
    for (TweenPropertyId id : properties) {
        if (id == TweenPropertyId::Scale) {
            ids.push_back(TweenPropertyId::ScaleX);
            ids.push_back(TweenPropertyId::ScaleY);
        } else if (id != TweenPropertyId::Custom) {
            ids.push_back(id);
        }
    }
    std::vector<Tween*> tweens = it->second;
    for (Tween* t : tweens) {
        // A tween made without properties has nothing to lose here; going on would find none left
        // and kill it.
        if (t->isComplete() || t->props_.empty()) continue;
        bool none = false;
        // Keeping only the last answer is enough, since properties are only ever removed. With no
        // ids left to drop, none stays false and the tween lives on.
        for (TweenPropertyId id : ids) none = t->dropProperty(id, {});
        if (none) t->kill();
    }
}

bool TweenKit::isTweening(const TweenTarget& target) {
    if (g_kitGone || target.key() == nullptr) return false;
    auto& registry = state().registry;
    auto it = registry.find(target.key());
    if (it == registry.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](Tween* t) { return t->isActive(); });
}

void TweenKit::advanceTime(double passedTime) {
    if (!g_kitGone) state().juggler.advanceTime(passedTime);
}

int TweenKit::numTweens() {
    if (g_kitGone) return 0;
    // The registry can still hold tweens that have completed, hence the filter. Tweens waiting out
    // a delay count here, though isTweening ignores them.
    int n = 0;
    for (auto& [key, tweens] : state().registry) {
        n += static_cast<int>(
            std::count_if(tweens.begin(), tweens.end(), [](Tween* t) { return !t->isComplete(); }));
    }
    return n;
}

void TweenKit::killAll() {
    if (g_kitGone) return;
    // Collected first, since a kill may change the map being walked. The purge then clears what
    // the registry does not list, such as timelines.
    std::vector<Tween*> all;
    for (auto& [key, tweens] : state().registry) all.insert(all.end(), tweens.begin(), tweens.end());
    for (Tween* t : all) t->kill();
    state().juggler.purge();
}

void TweenKit::registerTween(Tween* tween) {
    state().registry[tween->target().key()].push_back(tween);
}

void TweenKit::unregisterTween(Tween* tween) {
    if (g_kitGone) return;
    auto& registry = state().registry;
    auto it = registry.find(tween->target().key());
    if (it == registry.end()) return;
    std::erase(it->second, tween);
    // Empty entries go too, so the map does not grow with every target ever used. A second call
    // for the same tween finds nothing and does no harm.
    if (it->second.empty()) registry.erase(it);
}

void TweenKit::overwriteOthers(Tween& tween) {
    auto& registry = state().registry;
    auto it = registry.find(tween.target().key());
    if (it == registry.end()) return;
    std::vector<Tween*> others = it->second;
    for (Tween* other : others) {
        // Waiting tweens keep their properties and do their own overwriting once they start. A
        // running tween of x and alpha that loses x here goes on with alpha; one of x alone is
        // killed.
        if (other == &tween || !other->isActive() || other->props_.empty()) continue;
        for (const Tween::Bound& b : tween.props_) other->dropProperty(b.id, b.name);
        if (other->props_.empty()) other->kill();
    }
}

void TweenKit::schedule(std::shared_ptr<Animatable> animation) {
    state().juggler.add(std::move(animation));
}

void TweenKit::unschedule(const Animatable* animation) {
    if (!g_kitGone) state().juggler.remove(animation);
}

}  // namespace platform
