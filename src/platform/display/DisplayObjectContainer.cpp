#include "platform/display/DisplayObjectContainer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <typeinfo>

#include "platform/display/Stage.h"
#include "platform/render/GpuPrewarm.h"
#include "platform/render/Painter.h"

namespace platform {

namespace {
void broadcastStageChange(DisplayObject* object, const char* type) {
    Event event(type, false);
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(object)) {
        container->broadcastEvent(event);
    } else {
        object->dispatchEvent(event);
    }
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) child->setParent(nullptr);
}

DisplayObject* DisplayObjectContainer::addChild(const DisplayObjectPtr& child) {
    return addChildAt(child, numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(const DisplayObjectPtr& child, int index) {
    if (!child) return nullptr;
    assertNotDrawing();
    assertMade(*child);
    // An object inside itself would make the parent chain a loop and its
    // children own each other: refused.
    auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
    if (child.get() == this || (asContainer != nullptr && asContainer->contains(this))) {
        std::cerr << "a display object cannot be added to itself or to one of its own children\n";
        return nullptr;
    }
    DisplayObjectPtr keep = child;  // survives the removal from its old parent
    if (keep->parent_ == this) {
        setChildIndex(keep.get(), std::min(index, numChildren() - 1));
        return keep.get();
    }
    if (keep->parent_ != nullptr) keep->parent_->removeChild(keep.get());
    // A listener of that removal may have placed the child somewhere already:
    // that place stands, so the child is never in two lists.
    if (keep->parent_ != nullptr) return keep->parent_ == this ? keep.get() : nullptr;
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    keep->setParent(this);
    markContentChanged();
    keep->dispatchEventWith(EventType::ADDED, true);
    // Only while it is still here: an "added" listener may have taken it off again.
    if (keep->parent_ == this && stage() != nullptr)
        broadcastStageChange(keep.get(), EventType::ADDED_TO_STAGE);
    return keep.get();
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    assertNotDrawing();
    if (index < 0 || index >= numChildren()) return nullptr;
    DisplayObjectPtr child = children_[index];
    child->dispatchEventWith(EventType::REMOVED, true);
    if (child->parent_ == this && stage() != nullptr) {
        broadcastStageChange(child.get(), EventType::REMOVED_FROM_STAGE);
    }
    // A listener may have moved the child already: it lives on in its new
    // place, so it is not disposed there.
    if (child->parent_ != this) return child;
    const bool leavesStage = stage() != nullptr;
    auto pos = std::find(children_.begin(), children_.end(), child);
    if (pos != children_.end()) children_.erase(pos);
    child->setParent(nullptr);
    markContentChanged();
    if (dispose) {
        child->dispose();
    } else if (leavesStage) {
        // Off the stage nothing draws it: its cached pictures would only hold memory.
        child->releaseCaches();
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool dispose) {
    if (beginIndex < 0) {
        std::cerr << "removeChildren from index " << beginIndex << ": removing from index 0\n";
        beginIndex = 0;
    }
    if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
    if (beginIndex > endIndex) return;
    // The range is fixed before the first "removed" listener runs, so a
    // listener that changes the list cannot shift other children into it.
    std::vector<DisplayObjectPtr> range(children_.begin() + beginIndex, children_.begin() + endIndex + 1);
    for (auto& child : range) {
        if (child->parent_ == this) removeChild(child.get(), dispose);
    }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index].get();
}

DisplayObjectPtr DisplayObjectContainer::childAt(int index) const {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name() == name) return c.get();
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i) {
        if (children_[i].get() == child) return i;
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    assertNotDrawing();
    int old = getChildIndex(child);
    if (old < 0 || old == index) return;
    DisplayObjectPtr keep = children_[old];
    children_.erase(children_.begin() + old);
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    markContentChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    for (const DisplayObject* cur = child; cur != nullptr; cur = cur->parent()) {
        if (cur == this) return true;
    }
    return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        Point p = getTransformationMatrix(targetSpace).transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    bool first = true;
    Rectangle result;
    for (auto& child : children_) {
        Rectangle r = child->getBounds(targetSpace);
        result = first ? r : result.united(r);
        first = false;
    }
    return result;
}

DisplayObject* DisplayObjectContainer::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    // Topmost first, over a copy that keeps the children alive: a hit test of
    // an object may change the tree, and touches are few enough for the copy.
    const std::vector<DisplayObjectPtr> walk = children_;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        DisplayObject* child = it->get();
        if (!child->visible()) continue;
        Matrix toChild = child->transformationMatrix().inverted();
        if (DisplayObject* hit = child->hitTest(toChild.transform(local))) return hit;
    }
    return nullptr;
}

int DisplayObjectContainer::sendTextures() {
    // A copy: nothing here changes the tree, but a text's redraw must not be able to
    // invalidate the walk.
    const std::vector<DisplayObjectPtr> children = children_;
    int sent = 0;
    for (const DisplayObjectPtr& child : children)
        if (child) sent += uploadTextures(*child);
    return sent;
}

void DisplayObjectContainer::render(Painter& painter) {
    // Drawing never changes the tree: no render hook adds, removes or reorders
    // children. The list is walked in place, since a copy would cost a reference
    // count round trip per child per frame; debug builds stop at a change made
    // to a container while it draws.
#ifndef NDEBUG
    ++drawing_;
#endif
    for (const DisplayObjectPtr& child : children_) {
        if (child->visible() && child->alpha() > 0 && child->scaleX() != 0 && child->scaleY() != 0) {
            painter.drawObject(*child);
        }
    }
#ifndef NDEBUG
    --drawing_;
#endif
}

void DisplayObjectContainer::assertNotDrawing() const {
    assert(drawing_ == 0 && "render never changes the tree");
}

void DisplayObjectContainer::assertMade([[maybe_unused]] const DisplayObject& child) {
#ifndef NDEBUG
    if (child.madeByMake_) return;
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(child).name(), nullptr, nullptr, &status);
    std::cerr << "a " << (status == 0 && name ? name : typeid(child).name())
              << " joins the display tree without platform::make, so its onMade() never ran\n";
    std::free(name);
    assert(!"display objects are made with platform::make, never std::make_shared");
#endif
}

void DisplayObjectContainer::releaseCaches() {
    for (auto& child : children_) child->releaseCaches();
}

void DisplayObjectContainer::dispose() {
    if (isDisposed()) return;
    // Children first: they are disposed but stay attached, so subclasses that
    // walk their children after this still find them.
    std::vector<DisplayObjectPtr> copy = children_;
    for (auto& child : copy) child->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::collectReceivers(const std::string& type,
                                              std::vector<std::shared_ptr<DisplayObject>>& out,
                                              std::vector<DisplayObject*>& raw) {
    if (hasEventListener(type)) {
        raw.push_back(this);
        out.push_back(sharedFromThis());
    }
    for (auto& child : children_) {
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) {
            c->collectReceivers(type, out, raw);
        } else if (child->hasEventListener(type)) {
            raw.push_back(child.get());
            out.push_back(child);
        }
    }
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
    std::vector<std::shared_ptr<DisplayObject>> keepAlive;
    std::vector<DisplayObject*> receivers;
    collectReceivers(event.type(), keepAlive, receivers);
    for (DisplayObject* r : receivers) {
        if (r->isDisposed() && r != this) continue;
        r->invokeListeners(event);
    }
}

// ---- Sprite ----------------------------------------------------------------

Sprite::~Sprite() = default;

void Sprite::setClipRect(std::optional<Rectangle> r) {
    clipRect_ = r;
    markChanged();
}

void Sprite::flatten() {
    // Flattening again is how callers say the content changed: the next draw rebuilds.
    releaseCaches();
    flattened_ = true;
}

void Sprite::unflatten() {
    releaseCaches();
    flattened_ = false;
}

void Sprite::releaseCaches() {
    if (flattenCache_) flattenCache_->release();
    DisplayObjectContainer::releaseCaches();
}

void Sprite::dispose() {
    if (isDisposed()) return;
    if (flattenCache_) flattenCache_->release();
    DisplayObjectContainer::dispose();
}

bool Sprite::hasFlattenCache() const {
    return flattenCache_ && flattenCache_->target != nullptr;
}

RenderTargetPtr Sprite::flattenPicture() const {
    return flattenCache_ ? flattenCache_->target : nullptr;
}

bool Sprite::prepareFlattenPicture(Painter& painter) {
    if (!flattened_) return false;
    if (!flattenCache_) flattenCache_ = std::make_unique<FlattenCache>();
    return painter.readyFlattened(*this, *flattenCache_);
}

int Sprite::flattenRebuilds() const {
    return flattenCache_ ? flattenCache_->rebuilds : 0;
}

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle b = DisplayObjectContainer::getBounds(targetSpace);
    if (clipRect_) {
        Rectangle clip = getTransformationMatrix(targetSpace).transformRect(*clipRect_);
        b = numChildren() == 0 ? clip : b.intersection(clip);
    }
    return b;
}

DisplayObject* Sprite::hitTest(const Point& local) {
    if (clipRect_ && !clipRect_->contains(local.x, local.y)) return nullptr;
    return DisplayObjectContainer::hitTest(local);
}

void Sprite::render(Painter& painter) {
    if (clipRect_) painter.pushClipRect(*clipRect_);
    bool drawn = false;
    if (flattened_) {
        if (!flattenCache_) flattenCache_ = std::make_unique<FlattenCache>();
        drawn = painter.drawFlattened(*this, *flattenCache_);
    }
    if (!drawn) DisplayObjectContainer::render(painter);
    if (clipRect_) painter.popClipRect();
}

}  // namespace platform
