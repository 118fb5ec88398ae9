/*
 * Checks what disposing a sprite does to its children, its queued textures and its event registry,
 * and how a sprite scales itself to the current stage. TestSprite opens the protected parts to the
 * tests, which fill them, call dispose() and then inspect the results through shared pointers they
 * still hold. The scale test instead swaps the stage in the global Environment before each sprite
 * is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "platform/app/Environment.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

namespace {

// Exposes the protected parts a subclass works with.
class TestSprite : public OrvaneSprite {
public:
    void queueTexture(const platform::TexturePtr& t) { _textureDisposalQueue.push_back(t); }
    void listenTo(platform::EventDispatcher* d) {
        _eventManager->addEventListener(d, "ping", [this](platform::Event&) { ++pings; });
    }
    EventManager& registry() { return *_eventManager; }
    double multiResolutionScale() const { return _multiResolutionScale; }
    int pings = 0;
};
class DerivedSprite : public TestSprite {};

platform::TexturePtr makeTexture(int w = 4, int h = 4) {
    // Four bytes per pixel, so the default 4 x 4 texture is filled from 64 bytes.
    return platform::Texture::fromPixels(std::vector<std::uint8_t>(w * h * 4, 255), w, h);
}

}  // namespace

TEST(OrvaneSpriteTest, DisposalTreatsEveryChild) {
    auto sprite = platform::make<TestSprite>();
    auto pingSource = platform::make<platform::Quad>(1, 1);
    std::vector<std::shared_ptr<TestSprite>> framework = {
        platform::make<TestSprite>(), platform::make<DerivedSprite>(), platform::make<TestSprite>()};
    std::vector<std::shared_ptr<platform::DisplayObject>> others = {platform::make<platform::Quad>(5, 5),
                                                                    platform::make<platform::Sprite>()};
    std::vector<platform::TexturePtr> textures;
    // The plain objects go in first and last, so the framework children sit between them and
    // disposal has to deal with a mixed list: 1 + 3 + 1 = 5.
    sprite->addChild(others[0]);
    for (auto& child : framework) {
        sprite->addChild(child);
        child->listenTo(pingSource.get());
        textures.push_back(makeTexture());
        child->queueTexture(textures.back());
    }
    sprite->addChild(others[1]);
    sprite->listenTo(pingSource.get());
    ASSERT_EQ(sprite->numChildren(), 5);

    sprite->dispose();
    EXPECT_EQ(sprite->numChildren(), 0);
    for (auto& child : framework) {
        EXPECT_TRUE(child->isDisposed());
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_EQ(child->registry().recordCount(), 0u);
    }
    for (auto& child : others) EXPECT_EQ(child->parent(), nullptr);
    for (auto& t : textures) EXPECT_TRUE(t->isDisposed());
    // Every registry dropped its subscription on the outside dispatcher.
    EXPECT_EQ(pingSource->listenerCount("ping"), 0u);
    // A subscription left behind would raise pings here, so this checks the effect as well as the
    // listener count.
    pingSource->dispatchEventWith("ping");
    EXPECT_EQ(sprite->pings, 0);

    sprite->dispose();  // repeating is harmless
    EXPECT_EQ(sprite->numChildren(), 0);
}

TEST(OrvaneSpriteTest, QueuedRegionReleasesItsParent) {
    auto sprite = platform::make<TestSprite>();
    auto parent = makeTexture(8, 8);
    auto region = platform::Texture::fromRegion(parent, {0, 0, 4, 4});
    auto unrelated = makeTexture();
    // Only the region is queued. Its parent must go with it, while a texture that was never queued
    // stays usable.
    sprite->queueTexture(region);
    sprite->dispose();
    EXPECT_TRUE(region->isDisposed());
    EXPECT_TRUE(parent->isDisposed());
    EXPECT_TRUE(parent->pixels().empty());
    EXPECT_EQ(parent->glTexture(), 0u);
    EXPECT_FALSE(unrelated->isDisposed());
    sprite->dispose();
}

TEST(OrvaneSpriteTest, MultiResolutionScale) {
    const platform::Environment saved = platform::Environment::current();
    struct Case {
        double w, h, scale;
    };
    // Each expected scale equals h / 384: 480 / 384 = 1.25, and a height of 320 gives the same
    // value at widths 480 and 568.
    const Case cases[] = {
        {512, 384, 1}, {640, 480, 1.25}, {480, 320, 320.0 / 384.0}, {568, 320, 320.0 / 384.0}};
    for (const Case& c : cases) {
        auto stage = platform::make<platform::Stage>(c.w, c.h);
        platform::Environment::current().stage = stage;
        auto sprite = platform::make<TestSprite>();
        EXPECT_DOUBLE_EQ(sprite->multiResolutionScale(), c.scale) << c.w << "x" << c.h;
        // Starting from 2 shows that the scale multiplies what is already set: at 640x480 scaleX
        // becomes 2.5 and scaleY 1.25.
        sprite->setScaleX(2);
        sprite->scaleForMultiResolution();
        EXPECT_DOUBLE_EQ(sprite->scaleX(), 2 * c.scale);
        EXPECT_DOUBLE_EQ(sprite->scaleY(), c.scale);
    }
    // The Environment is global, so the stage of the last case would otherwise leak into later
    // tests.
    platform::Environment::current() = saved;
}
