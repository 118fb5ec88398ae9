/*
 * Implements what all display objects share: placement in the tree, coordinate conversion, change
 * stamps and disposal. Transforms are built on demand from the plain fields and chained through
 * the parent links, and sizes, hit tests and point conversions all rest on them or on the
 * subclass's getBounds(). Changes to drawn properties go through assign(), which stamps the
 * ancestors so that cached pictures can tell they are stale. The live count, the current stamp and
 * the disposal observers are shared by all objects and have no lock.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <map>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
int g_liveDisplayObjects = 0;

// Built on first use, so an observer can register during static initialisation whatever the order
// of the source files.
std::map<int, DisplayObject::DisposeObserver>& disposeObservers() {
    static std::map<int, DisplayObject::DisposeObserver> observers;
    return observers;
}
}  // namespace

DisplayObject::DisplayObject() {
    ++g_liveDisplayObjects;
}

DisplayObject::~DisplayObject() {
    --g_liveDisplayObjects;
}

// Starts at 1 so that a new object, whose own stamp is 0, never looks already marked.
std::uint64_t DisplayObject::s_changeStamp = 1;

void DisplayObject::markContentChanged() {
    for (DisplayObject* cur = this; cur != nullptr && cur->contentChangedAt_ != s_changeStamp;
         cur = cur->parent_) {
        cur->contentChangedAt_ = s_changeStamp;
    }
}

// Starts at the parent: a move or fade alters how this object appears in its ancestors, not what
// it contains.
void DisplayObject::markChanged() {
    if (parent_ != nullptr && parent_->contentChangedAt_ != s_changeStamp) parent_->markContentChanged();
}

int DisplayObject::liveCount() {
    return g_liveDisplayObjects;
}

void DisplayObject::setRotation(double radians) {
    constexpr double pi = std::numbers::pi;
    while (radians < -pi) radians += 2 * pi;
    while (radians > pi) radians -= 2 * pi;
    // Wrapped before the comparison, so turning an object at 0 by a full 2 * pi marks no change.
    assign(rotation_, radians);
}

double DisplayObject::width() const {
    return bounds().width;
}
double DisplayObject::height() const {
    return bounds().height;
}

void DisplayObject::setWidth(double w) {
    // Scale so the bounds in the parent's space get the new width; an object of
    // no width first gets a unit scale so its own size can be measured.
    double actual = width();
    if (actual == 0) {
        assign(scaleX_, 1.0);
        actual = width();
    }
    // For example, a width of 50 at scale 2 set to 100 gives scale 4. An object still without
    // width at unit scale stays at 1, which avoids dividing by zero.
    if (actual != 0) assign(scaleX_, scaleX_ * (w / actual));
}

void DisplayObject::setHeight(double h) {
    double actual = height();
    if (actual == 0) {
        assign(scaleY_, 1.0);
        actual = height();
    }
    if (actual != 0) assign(scaleY_, scaleY_ * (h / actual));
}

Rectangle DisplayObject::bounds() const {
    return getBounds(parent_);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    // The cast gives null when the topmost ancestor is not a Stage, as in a detached tree.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

DisplayObject* DisplayObject::base() {
    DisplayObject* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    return top;
}

void DisplayObject::removeFromParent(bool dispose) {
    if (parent_ != nullptr) {
        // The parent may hold the last reference, so nothing here touches the object afterwards.
        parent_->removeChild(this, dispose);
    } else if (dispose) {
        this->dispose();
    }
}

// The order matters: the pivot goes to the origin, scaling and rotation act about it, and it then
// lands on (x, y). With pivot 10, scale 2 and x 100, local x 15 becomes 5, then 10, then 110.
Matrix DisplayObject::transformationMatrix() const {
    Matrix m = Matrix::translation(-pivotX_, -pivotY_);
    if (scaleX_ != 1 || scaleY_ != 1) m = m.concat(Matrix::scaling(scaleX_, scaleY_));
    if (rotation_ != 0) m = m.concat(Matrix::rotation(rotation_));
    return m.concat(Matrix::translation(x_, y_));
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    // Up to the topmost ancestor, then down into the target space.
    Matrix toBase;
    const DisplayObject* cur = this;
    while (cur != nullptr) {
        // Checked before the target's own transform is added, so an ancestor target gets the
        // result without an inversion.
        if (cur == targetSpace) return toBase;
        toBase = toBase.concat(cur->transformationMatrix());
        if (cur->parent_ == nullptr) break;
        cur = cur->parent_;
    }
    // `cur` is now the topmost ancestor; toBase maps into its parent space,
    // which for the topmost object is its own coordinate frame after its transform.
    if (targetSpace == nullptr) return toBase;
    Matrix targetToBase;
    const DisplayObject* t = targetSpace;
    while (t != nullptr) {
        targetToBase = targetToBase.concat(t->transformationMatrix());
        t = t->parent_;
    }
    // Both chains include the topmost ancestor's transform, so it cancels out when the two objects
    // share a tree.
    return toBase.concat(targetToBase.inverted());
}

Point DisplayObject::localToGlobal(const Point& p) const {
    return getTransformationMatrix(nullptr).transform(p);
}

Point DisplayObject::globalToLocal(const Point& p) const {
    return getTransformationMatrix(nullptr).inverted().transform(p);
}

DisplayObject* DisplayObject::hitTest(const Point& local) {
    if (!visible_ || !touchable_) return nullptr;
    // Bounds in the object's own space match the local point, so its own rotation and scale need
    // no handling here.
    Rectangle r = getBounds(this);
    return r.contains(local.x, local.y) ? this : nullptr;
}

void DisplayObject::dispose() {
    if (disposed_) return;
    // Set before any outside code runs, so an observer that disposes the object again returns at
    // once.
    disposed_ = true;
    removeEventListeners();
    filter_.reset();
    // Copy: an observer may add or remove observers.
    auto observers = disposeObservers();
    // An observer removed during this loop is still called for this object, since the copy holds
    // it.
    for (auto& [id, fn] : observers) fn(this);
}

int DisplayObject::addDisposeObserver(DisposeObserver observer) {
    static int nextId = 0;
    // Ids start at 1 and are not reused after removal.
    disposeObservers()[++nextId] = std::move(observer);
    return nextId;
}

void DisplayObject::removeDisposeObserver(int id) {
    disposeObservers().erase(id);
}

std::shared_ptr<DisplayObject> DisplayObject::sharedFromThis() {
    // The lock yields null while the constructor runs, before a shared_ptr owns the object, and
    // again in the destructor.
    return std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
}

std::weak_ptr<DisplayObject> DisplayObject::weakFromThis() {
    return sharedFromThis();
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

}  // namespace platform
