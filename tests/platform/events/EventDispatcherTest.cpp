/*
 * Runs a table of cases against a small display tree whose listeners change subscriptions, parents
 * or lifetimes while a bubbling "ping" is under way. Each case gets a fresh Tree, arranges its
 * listeners, and sends "ping" a second time if the target is still there and not disposed.
 * Listeners write their names into the tree's one log, so a case comes down to comparing that log
 * with the expected order. Entries before "|" show what the running dispatch honours, and those
 * after it show what the change left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/events/EventDispatcher.h"

namespace {

using Journal = std::vector<std::string>;

// grand > parent > target, plus a sprite off to the side; a bubbling "ping" is
// sent at the target.
struct Tree {
    std::shared_ptr<platform::Sprite> grand = platform::make<platform::Sprite>();
    std::shared_ptr<platform::Sprite> parent = platform::make<platform::Sprite>();
    std::shared_ptr<platform::Sprite> elsewhere = platform::make<platform::Sprite>();
    std::shared_ptr<platform::Quad> target = platform::make<platform::Quad>(10, 10);
    // Watches the target without owning it, so a case can drop `target` and still ask whether the
    // object lives. It is initialised from `target` and so must stay declared after it.
    std::weak_ptr<platform::Quad> weakTarget = target;
    Journal log;

    Tree() {
        grand->addChild(parent);
        parent->addChild(target);
    }
    // Subscribes a listener that notes its name and then runs `then`.
    platform::ListenerToken on(platform::EventDispatcher* d, const std::string& name,
                               std::function<void()> then = nullptr, platform::ListenerKey key = {}) {
        // The lambda keeps `this`, so the tree must stay at its address for as long as its
        // listeners can run. The name and the action are copied in.
        return d->addEventListener(
            "ping",
            [this, name, then](platform::Event&) {
                log.push_back(name);
                // An empty std::function throws when called, hence the check. The name is logged
                // first, so anything `then` logs comes right after it.
                if (then) then();
            },
            std::move(key));
    }
};

struct Case {
    const char* guarantee;
    std::function<void(Tree&)> arrange;
    Journal expected;  // "|" separates the first dispatch from the second
};

}  // namespace

TEST(EventDispatcherTest, DispatchGuarantees) {
    const Case cases[] = {
        {"a listener added during a dispatch is not called by it",
         [](Tree& t) { t.on(t.target.get(), "a", [&t] { t.on(t.target.get(), "late"); }); },
         {"a", "|", "a", "late"}},
        {"a listener removed during a dispatch is not called after",
         [](Tree& t) {
             auto* d = t.target.get();
             // The handler needs a token that exists only once "b" is subscribed, so both sides
             // share a slot that is filled later. "a" has to be subscribed first to run before its
             // victim.
             auto victim = std::make_shared<platform::ListenerToken>();
             t.on(d, "a", [d, victim] { d->removeEventListener("ping", *victim); });
             *victim = t.on(d, "b");
             t.on(t.parent.get(), "p");
         },
         {"a", "p", "|", "a", "p"}},
        {"a handler may remove itself",
         [](Tree& t) {
             auto* d = t.target.get();
             // The token comes back from the very call that takes the lambda, so the lambda reads
             // it through a shared slot when it runs.
             auto self = std::make_shared<platform::ListenerToken>();
             *self = t.on(d, "once", [d, self] { d->removeEventListener("ping", *self); });
             t.on(d, "b");
         },
         {"once", "b", "|", "b"}},
        {"the bubbling path is fixed before the first handler runs",
         [](Tree& t) {
             // Moves the target from `parent` to `elsewhere` during the dispatch. The first "ping"
             // still climbs through p and g, and the second takes the new route to e.
             t.on(t.target.get(), "a", [&t] { t.elsewhere->addChild(t.target); });
             t.on(t.parent.get(), "p");
             t.on(t.grand.get(), "g");
             t.on(t.elsewhere.get(), "e");
         },
         {"a", "p", "g", "|", "a", "e"}},
        {"a handler may dispose its own target",
         [](Tree& t) {
             // Disposal silences "b", which sits on the same target, but the parent still hears
             // the event. The second dispatch is skipped because the target is disposed, so
             // nothing follows "|".
             t.on(t.target.get(), "a", [&t] { t.target->removeFromParent(true); });
             t.on(t.target.get(), "b");
             t.on(t.parent.get(), "p");
         },
         {"a", "p", "|"}},
        {"a handler may dispose the target's parent",
         [](Tree& t) {
             // Disposing the parent silences the target's remaining listener "b" as well as "p".
             // The grandparent is untouched and still gets its turn.
             t.on(t.target.get(), "a", [&t] { t.parent->removeFromParent(true); });
             t.on(t.target.get(), "b");
             t.on(t.parent.get(), "p");
             t.on(t.grand.get(), "g");
         },
         {"a", "g", "|"}},
        {"a handler may drop the last reference to its target",
         [](Tree& t) {
             t.on(t.target.get(), "a", [&t] {
                 t.target->removeFromParent();
                 // The parent's reference went on the line before and this drops the tree's own,
                 // so during the rest of the dispatch the target lives through the reference the
                 // dispatch holds. Afterwards the weak pointer is empty and no second "ping" is
                 // sent.
                 t.target.reset();
             });
             t.on(t.weakTarget.lock().get(), "b",
                  [&t] { t.log.push_back(t.weakTarget.expired() ? "gone" : "alive"); });
             t.on(t.parent.get(), "p");
         },
         {"a", "b", "alive", "p", "|"}},
        {"a handler may drop the last reference to the target's parent",
         [](Tree& t) {
             t.on(t.target.get(), "a", [&t] {
                 // The target survives this case, so the handler runs again in the second
                 // dispatch, when the parent pointer is already null.
                 if (!t.parent) return;
                 t.parent->removeFromParent();
                 t.parent.reset();
             });
             t.on(t.parent.get(), "p");
             t.on(t.grand.get(), "g");
         },
         {"a", "p", "g", "|", "a"}},
        {"a repeated subscription with the same key is ignored",
         [](Tree& t) {
             // The key is an address plus a name. The variable is static so that the address stays
             // its own after this lambda returns, and its value plays no part.
             static const int owner = 0;
             t.on(t.target.get(), "k", nullptr, {&owner, "onPing"});
             t.on(t.target.get(), "k-again", nullptr, {&owner, "onPing"});
             t.on(t.target.get(), "other-name", nullptr, {&owner, "onPong"});
         },
         {"k", "other-name", "|", "k", "other-name"}},
        {"removed and resubscribed with the same key during a dispatch: not called by it",
         [](Tree& t) {
             static const int owner = 0;
             auto* d = t.target.get();
             // Limits the swap to the first dispatch. Without it the second one would replace "k2"
             // again, and the fresh listener would miss that dispatch too.
             auto done = std::make_shared<bool>(false);
             t.on(d, "a", [&t, d, done] {
                 if (*done) return;
                 *done = true;
                 d->removeEventListener("ping", platform::ListenerKey{&owner, "onPing"});
                 // The key is free again after the removal above, otherwise this subscription
                 // would be ignored as a repeat.
                 t.on(d, "k2", nullptr, {&owner, "onPing"});
             });
             t.on(d, "k1", nullptr, {&owner, "onPing"});
         },
         {"a", "|", "a", "k2"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.guarantee);
        Journal actual;
        {
            Tree t;
            c.arrange(t);
            // Through a plain pointer: only the dispatch itself may keep the target alive.
            platform::Quad* target = t.target.get();
            target->dispatchEventWith("ping", true);
            t.log.push_back("|");
            // A second dispatch shows what the first one changed.
            if (auto again = t.weakTarget.lock(); again && !again->isDisposed())
                again->dispatchEventWith("ping", true);
            // Copied out because the log goes away with the tree at the end of this block.
            actual = t.log;
        }
        EXPECT_EQ(actual, c.expected);
    }
}
