#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/events/EventManager.h"
#include "platform/app/NativeStage.h"
#include "platform/display/DisplayObjectContainer.h"

namespace {
platform::Listener counter(int& n) {
    return [&n](platform::Event&) { ++n; };
}
}  // namespace

TEST(EventManagerTest, RemoveAllListenersEmptiesBothTablesAndStaysUsable) {
    EventManager registry;
    registry.removeAllListeners();  // empty: nothing happens
    auto model = std::make_shared<platform::EventDispatcher>();
    auto native = std::make_shared<platform::NativeEventDispatcher>();
    int updates = 0, keys = 0;
    registry.addEventListener(model.get(), "update", counter(updates));
    registry.addNativeEventListener(native.get(), "keyDown", counter(keys));
    EXPECT_TRUE(registry.hasRecord(model.get()));
    EXPECT_FALSE(registry.hasNativeRecord(model.get()));
    EXPECT_TRUE(registry.hasNativeRecord(native.get()));

    registry.removeAllListeners();
    model->dispatchEventWith("update");
    native->dispatchEventWith("keyDown");
    EXPECT_EQ(updates + keys, 0);
    EXPECT_EQ(registry.recordCount() + registry.nativeRecordCount(), 0u);

    registry.addEventListener(model.get(), "update", counter(updates));
    model->dispatchEventWith("update");
    EXPECT_EQ(updates, 1);
}

TEST(EventManagerTest, RemovedRecordIsNotTouchedAgain) {
    EventManager registry;
    auto model = std::make_shared<platform::EventDispatcher>();
    int mine = 0, direct = 0;
    registry.addEventListener(model.get(), "update", counter(mine));
    registry.removeEventListener(model.get(), "update");
    EXPECT_FALSE(registry.hasRecord(model.get()));
    // A listener the owner adds directly, outside its registry, is not its registry's business.
    model->addEventListener("update", counter(direct));
    registry.removeAllListeners();
    model->dispatchEventWith("update");
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(direct, 1);
}

TEST(EventManagerTest, OneRecordPerDispatcherAndType) {
    EventManager registry;
    auto model = std::make_shared<platform::EventDispatcher>();
    int first = 0, second = 0, other = 0;
    registry.addEventListener(model.get(), "update", counter(first));
    // A new listener for the same type replaces the record and its subscription.
    registry.addEventListener(model.get(), "update", counter(second));
    // The same handler key twice adds no second listener.
    platform::ListenerKey key{&registry, "onTick"};
    registry.addEventListener(model.get(), "tick", counter(other), key);
    registry.addEventListener(model.get(), "tick", counter(other), key);
    model->dispatchEventWith("update");
    model->dispatchEventWith("tick");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(registry.recordCount(), 2u);

    registry.removeAllListeners();
    model->dispatchEventWith("update");
    model->dispatchEventWith("tick");
    EXPECT_EQ(second + other, 2);
}

TEST(EventManagerTest, NeverKeepsADispatcherAlive) {
    EventManager registry;
    int heard = 0;
    auto model = std::make_shared<platform::EventDispatcher>();
    std::weak_ptr<platform::EventDispatcher> weak = model;
    registry.addEventListener(model.get(), "update", counter(heard));
    model.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(registry.recordCount(), 0u);

    // A new dispatcher, possibly at the same address, is a stranger to the registry.
    auto next = std::make_shared<platform::EventDispatcher>();
    registry.removeEventListener(next.get(), "update");
    registry.removeAllListeners();
    int nextHeard = 0;
    next->addEventListener("update", counter(nextHeard));
    next->dispatchEventWith("update");
    EXPECT_EQ(nextHeard, 1);
    EXPECT_EQ(heard, 0);
}

TEST(EventManagerTest, DestroyingTheRegistryUnsubscribes) {
    auto model = std::make_shared<platform::EventDispatcher>();
    int heard = 0;
    {
        EventManager registry;
        registry.addEventListener(model.get(), "update", counter(heard));
    }
    model->dispatchEventWith("update");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(model->listenerCount("update"), 0u);
}

namespace {
// Subscribes to itself from its constructor, when no shared_ptr owns it yet.
class SelfListeningDispatcher : public platform::EventDispatcher {
public:
    SelfListeningDispatcher(EventManager& registry, int& heard) {
        registry.addEventListener(this, "update", counter(heard));
    }
};
}  // namespace

// Both checks are debug ones: their counts stay still in a release build.
TEST(EventManagerDebugCheckTest, RecordByAddressIsReported) {
    if (!EventManager::debugChecks()) GTEST_SKIP() << "debug checks are off in this build";
    const int before = EventManager::addressRecordsMade();
    EventManager registry;
    int heard = 0;
    testing::internal::CaptureStderr();
    auto owned = std::make_shared<SelfListeningDispatcher>(registry, heard);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(EventManager::addressRecordsMade(), before + 1);
    EXPECT_NE(log.find("no shared_ptr owns"), std::string::npos) << log;
    EXPECT_NE(log.find("\"update\""), std::string::npos) << log;
    // The record still works; unsubscribing lets the dispatcher go unreported.
    owned->dispatchEventWith("update");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(owned->addressRecords(), 1);
    registry.removeEventListener(owned.get(), "update");
    EXPECT_EQ(owned->addressRecords(), 0);

    // A dispatcher a shared_ptr owns is recorded weakly, without a word.
    testing::internal::CaptureStderr();
    auto model = std::make_shared<platform::EventDispatcher>();
    registry.addEventListener(model.get(), "update", counter(heard));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(EventManager::addressRecordsMade(), before + 1);
    EXPECT_EQ(model->addressRecords(), 0);
}

TEST(EventManagerDebugCheckTest, DispatcherDyingUnderAnAddressRecordIsReported) {
    if (!EventManager::debugChecks()) GTEST_SKIP() << "debug checks are off in this build";
    const int before = platform::EventDispatcher::diedWithAddressRecords();
    EventManager registry;
    int heard = 0;
    // Storage that outlives the dispatcher, so the stale record's address holds a
    // live stranger by the time the registry unsubscribes.
    std::optional<platform::EventDispatcher> slot;
    slot.emplace();
    testing::internal::CaptureStderr();
    registry.addEventListener(&*slot, "update", counter(heard));
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    slot.reset();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::EventDispatcher::diedWithAddressRecords(), before + 1);
    EXPECT_NE(log.find("still name it by address"), std::string::npos) << log;

    // The stale record now names whatever lives at that address: here a
    // stranger, which the registry's unsubscription reaches.
    slot.emplace();
    registry.removeAllListeners();
    slot.reset();

    // Removed in time, a record leaves its dispatcher to die unreported.
    std::optional<platform::EventDispatcher> other;
    other.emplace();
    testing::internal::CaptureStderr();
    registry.addEventListener(&*other, "tick", counter(heard));
    registry.removeEventListener(&*other, "tick");
    other.reset();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::EventDispatcher::diedWithAddressRecords(), before + 1);
    EXPECT_EQ(heard, 0);
}

namespace {
// Hears its own frames from birth, as the falling letters and the rings do.
class SelfListeningSprite : public platform::Sprite {
public:
    void onMade() override {
        _eventManager->addEventListener(this, "tick", [this](platform::Event&) { ++ticks; });
    }
    int ticks = 0;
    std::unique_ptr<EventManager> _eventManager = std::make_unique<EventManager>();
};
}  // namespace

TEST(EventManagerDebugCheckTest, SubscriptionFromOnMadeIsOwned) {
    const int before = EventManager::addressRecordsMade();
    testing::internal::CaptureStderr();
    auto sprite = platform::make<SelfListeningSprite>();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(EventManager::addressRecordsMade(), before);
    EXPECT_EQ(sprite->addressRecords(), 0);
    sprite->dispatchEventWith("tick");
    EXPECT_EQ(sprite->ticks, 1);
    EXPECT_EQ(sprite->_eventManager->recordCount(), 1u);
}
