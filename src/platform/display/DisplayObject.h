#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class Painter;
class FragmentFilter;
class Texture;

// The base of the display tree. Display objects are held by std::shared_ptr:
// a parent owns its children; the parent link is a raw pointer cleared on detach.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    double x() const { return x_; }
    void setX(double v) { assign(x_, v); }
    double y() const { return y_; }
    void setY(double v) { assign(y_, v); }
    double pivotX() const { return pivotX_; }
    void setPivotX(double v) { assign(pivotX_, v); }
    double pivotY() const { return pivotY_; }
    void setPivotY(double v) { assign(pivotY_, v); }
    double scaleX() const { return scaleX_; }
    void setScaleX(double v) { assign(scaleX_, v); }
    double scaleY() const { return scaleY_; }
    void setScaleY(double v) { assign(scaleY_, v); }
    void setScale(double v) {
        assign(scaleX_, v);
        assign(scaleY_, v);
    }
    double rotation() const { return rotation_; }  // radians, kept in (-pi, pi]
    void setRotation(double radians);
    double alpha() const { return alpha_; }
    void setAlpha(double v) { assign(alpha_, v < 0 ? 0 : (v > 1 ? 1 : v)); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { assign(visible_, v); }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { assign(blendMode_, m); }
    void setPosition(double px, double py) {
        assign(x_, px);
        assign(y_, py);
    }

    // A filter draws the object through a render target (colour matrix, drop shadow).
    const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> f) {
        filter_ = std::move(f);
        markChanged();
    }

    // Width and height as bounds in the parent's space; setting them scales the object.
    double width() const;
    void setWidth(double w);
    double height() const;
    void setHeight(double h);

    DisplayObjectContainer* parent() const { return parent_; }
    // The stage this object is on, or null.
    Stage* stage() const;
    DisplayObject* base();  // the topmost ancestor
    void removeFromParent(bool dispose = false);

    // This object's own transform (pivot, scale, rotation, position).
    Matrix transformationMatrix() const;
    // The transform from this object's space to targetSpace's (the stage's or the
    // topmost ancestor's when targetSpace is null).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const = 0;
    Rectangle bounds() const;  // in the parent's space

    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;

    // The topmost touchable, visible object under a point in local coordinates, or null.
    virtual DisplayObject* hitTest(const Point& local);

    // Draws the object; the painter's state already holds its transform, alpha and blend mode.
    virtual void render(Painter& painter) = 0;

    // How the object draws, as a picture kept of it between frames (a
    // flattened sprite's) sees it. A class that draws otherwise than its base
    // says so here.
    struct KeptLook {
        enum class Kind {
            Changing,  // its look changes without a setter of the display tree (a text, particles, a
                       // control): never kept
            Children,  // its children, and nothing of its own
            Nothing,   // draws nothing
            Leaf,      // one shape, from one texture or in flat colour
        };
        Kind kind = Kind::Changing;
        const Texture* texture = nullptr;  // a leaf's; null: flat colour
        bool rectangle = false;            // a leaf that fills its bounds as a rectangle (not a mesh)
        bool opaque = false;               // a rectangle in flat colour of full alpha at every corner
        bool stretchedTexture =
            false;  // a rectangle showing its whole texture: its texels per point say how fine it is
    };
    virtual KeptLook keptLook() const { return {}; }
    // Sends to the GPU now every picture the object may show, and its
    // children theirs (uploadTextures); returns how many this call sent.
    virtual int sendTextures() { return 0; }

    // True for 3D sprites: the painter then takes their transform from Sprite3D::matrix3D().
    bool is3D() const { return is3D_; }

    // Releases what the object holds and detaches its listeners. Safe to repeat.
    // Scheduler entries, tweens and particle systems that target the object are
    // dropped through the disposal observers.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }
    // Drops cached pictures held inside (flattened sprites'); they are rebuilt when drawn again.
    virtual void releaseCaches() {}

    // Called with every display object that is disposed (the frame scheduler and
    // the tween kit use it to drop what targets it).
    using DisposeObserver = std::function<void(DisplayObject*)>;
    static int addDisposeObserver(DisposeObserver observer);
    static void removeDisposeObserver(int id);

    // Shared handle to this object (null when it is not owned by a shared_ptr).
    std::shared_ptr<DisplayObject> sharedFromThis();
    std::weak_ptr<DisplayObject> weakFromThis();

    // Live objects, for the leak checks in tests.
    static int liveCount();

    // Change tracking for the flatten cache. Every setter of something drawn
    // calls markChanged(): the object's look changed, so every ancestor's
    // content did. A container whose own list changed calls
    // markContentChanged(). Each marks the ancestors with the current change
    // stamp and stops at the first one that already carries it: a stamp
    // reaching an object has reached all of its ancestors, so a burst of
    // changes costs one walk up the tree, not one per change.
    void markChanged();
    void markContentChanged();
    // The stamp of the last change inside this object (0: none since it was made).
    std::uint64_t contentChangedAt() const { return contentChangedAt_; }
    // Starts a new stamp and returns the last one: a cache built now holds every
    // change stamped up to the returned value, and later changes stamp higher.
    static std::uint64_t closeChangeStamp() { return s_changeStamp++; }

    // Called once by make(), as soon as a shared_ptr owns the object. An object
    // that subscribes to its own events from birth does it here: its
    // constructor could only be recorded by address.
    virtual void onMade() {}

    // Layout. What an object shows that follows from more than its setters
    // store (a text's picture, a control's size and faces under the current
    // theme) it works out in layout(), never in render(): drawing changes
    // nothing. A change to such an input calls invalidateLayout(), which puts
    // the object on the waiting list (once); the frame's update pass lays out
    // every waiting object before the frame draws (settleLayouts()), and so
    // does the start of every drawing of a tree, offscreen ones included
    // (DrawingScope). An object that never invalidates costs nothing.
    //
    // Lays the object out now if it waits: what a caller about to measure the
    // object or read its pictures calls. Nothing to do otherwise.
    void validate();
    bool needsLayout() const { return waitingAt_ >= 0; }
    // Lays out every waiting object, and those their layouts make wait.
    static void settleLayouts();
    // Makes every object with a layout wait again: an input all of them read
    // changed (the theme). The content scale, which no setter reports, is
    // compared at each settle and does the same when it moved.
    static void invalidateAllLayouts();
    // Layouts run and invalidations made while a tree was drawing, counted
    // since the process began (tests compare two readings; debug builds stop
    // at the first).
    static int layoutChangesWhileDrawing();

    // Held by the painter for each object it draws. The outermost one, the
    // start of a drawing of a tree, settles the waiting layouts before the walk
    // begins; while any is held, a layout run or asked for is a change made by
    // drawing.
    class DrawingScope {
    public:
        DrawingScope();
        ~DrawingScope();
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;
    };

protected:
    // Puts the object on the waiting list; repeated calls before its layout
    // cost nothing, and calls made by its own layout are part of that layout.
    void invalidateLayout();
    // Brings what the object shows up to date with its inputs; called only
    // through validate() and settleLayouts(), never while drawing.
    virtual void layout() {}

    EventDispatcher* bubbleParent() const override;
    // Sets a drawn property, marking the change only when the value differs.
    template <class T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markChanged();
    }
    bool is3D_ = false;

private:
    friend class DisplayObjectContainer;
    friend struct LayoutLists;
    template <class T, class... Args>
    friend std::shared_ptr<T> make(Args&&... args);
    void setParent(DisplayObjectContainer* p) { parent_ = p; }
    // Set by make(): debug builds refuse an object that joins the tree without it.
    bool madeByMake_ = false;
    void leaveLayoutLists();
    // This object's place on the waiting list and among the objects with a
    // layout (-1: none).
    int waitingAt_ = -1;
    int layoutClientAt_ = -1;

    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    std::string name_;
    BlendMode blendMode_ = BlendMode::Auto;
    std::shared_ptr<FragmentFilter> filter_;
    DisplayObjectContainer* parent_ = nullptr;
    std::uint64_t contentChangedAt_ = 0;
    static std::uint64_t s_changeStamp;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// The one way to make a display object: owned by a shared_ptr, then told so
// through onMade(). One made with std::make_shared skips onMade(); a debug build
// stops at the first use of such an object, when it joins a parent.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (std::is_base_of_v<DisplayObject, T>) {
        static_cast<DisplayObject&>(*object).madeByMake_ = true;
        object->onMade();
    }
    return object;
}

}  // namespace platform
