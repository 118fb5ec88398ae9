#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/render/FlattenCache.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adding a child that has another parent moves it here; adding one that is
    // already here moves it to the index. An object cannot be added to itself or
    // to one of its descendants (null is returned, with a log line).
    DisplayObject* addChild(const DisplayObjectPtr& child);
    DisplayObject* addChildAt(const DisplayObjectPtr& child, int index);
    DisplayObjectPtr removeChild(DisplayObject* child, bool dispose = false);
    DisplayObjectPtr removeChildAt(int index, bool dispose = false);
    // Removes children from beginIndex to endIndex inclusive (-1, or past the
    // last: to the last). An empty range removes nothing; a negative beginIndex
    // is logged and read as 0.
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);
    DisplayObject* getChildAt(int index) const;
    DisplayObjectPtr childAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    int numChildren() const { return static_cast<int>(children_.size()); }
    // True for the container itself and for any descendant.
    bool contains(const DisplayObject* child) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(Painter& painter) override;
    KeptLook keptLook() const override { return {KeptLook::Kind::Children}; }
    int sendTextures() override;
    void dispose() override;
    void releaseCaches() override;

    // Sends the event to this object and every descendant (no bubbling). The
    // set of receivers is fixed before the first listener runs.
    void broadcastEvent(Event& event);

private:
    void collectReceivers(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out,
                          std::vector<DisplayObject*>& raw);
    // Stops debug builds when this container's list changes while it draws.
    void assertNotDrawing() const;
    // Debug builds stop at a child that was made without make().
    static void assertMade(const DisplayObject& child);
    std::vector<DisplayObjectPtr> children_;
    int drawing_ = 0;  // render() calls running on this container (counted in debug builds)
};

// A container with an optional clip rectangle (in its own coordinates) and a
// flatten switch. A flattened sprite draws its children once into a cached
// picture and then shows that picture as one quad, until something inside
// changes (see Painter::drawFlattened for when it draws child by child instead).
// Its own transform, alpha and clip only move or clip the quad.
class Sprite : public DisplayObjectContainer {
public:
    ~Sprite() override;
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> r);
    // The clip rectangle as a mutable value for tweens of its x (null when none).
    Rectangle* mutableClipRect() { return clipRect_ ? &*clipRect_ : nullptr; }
    // Both drop the cached picture: the next draw builds it afresh.
    void flatten();
    void unflatten();
    bool isFlattened() const { return flattened_; }
    // Whether a cached picture is held now, and how often one was drawn.
    bool hasFlattenCache() const;
    int flattenRebuilds() const;
    // The cached picture (null when none is held).
    RenderTargetPtr flattenPicture() const;
    // Makes the cached picture now, as the painter's current state would show
    // it (Painter::prepareFlattened); false when not flattened or not cacheable.
    bool prepareFlattenPicture(Painter& painter);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(Painter& painter) override;
    // A clip draws through the painter's own path: never kept.
    KeptLook keptLook() const override {
        return {clipRect_ ? KeptLook::Kind::Changing : KeptLook::Kind::Children};
    }
    void dispose() override;
    void releaseCaches() override;

private:
    std::optional<Rectangle> clipRect_;
    bool flattened_ = false;
    std::unique_ptr<FlattenCache> flattenCache_;
};

}  // namespace platform
