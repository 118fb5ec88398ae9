/*
 * Turns display objects' transforms into 3D matrices and measures how their content shows once
 * projected. Matrices are chained from an object up through its parents, and a Perspective
 * flattens the resulting points. getBounds projects the corners of the leaves below the sprite
 * and, when asked for another object's space, casts those points back onto that object's plane.
 * Matrices are rebuilt on each call, so results follow the current properties.
 */
#include "platform/display/Sprite3D.h"

#include <cmath>
#include <limits>

#include "platform/display/Stage.h"

namespace platform {

namespace {

const DisplayObject* topmost(const DisplayObject& object) {
    const DisplayObject* top = &object;
    while (top->parent() != nullptr) top = top->parent();
    return top;
}

// A tree whose root is not a Stage, such as one not yet added, has no stage size to go by and uses
// the current perspective instead.
Perspective perspectiveOf(const DisplayObject& object) {
    if (const auto* stage = dynamic_cast<const Stage*>(topmost(object)))
        return Perspective::forStage(stage->stageWidth(), stage->stageHeight());
    return Perspective::current();
}

// Starts inside out, so the first point sets all four sides. With no point added the sides stay
// infinite, which is why getBounds supplies at least one.
struct BoundsAccumulator {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    bool empty() const { return left > right; }
    void add(const Point& p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
};

// The projected corners of every leaf below `container`, whose own space maps
// to the stage by `world`.
void collectProjected(const DisplayObjectContainer& container, const Matrix3D& world, const Perspective& view,
                      std::vector<Point>& out) {
    for (const auto& child : container.children()) {
        const Matrix3D childWorld = Sprite3D::localMatrix3D(*child).then(world);
        // A container adds nothing of its own, only its descendants' corners, so nested depth
        // turns are carried down exactly instead of being flattened at each level.
        if (const auto* sub = dynamic_cast<const DisplayObjectContainer*>(child.get())) {
            collectProjected(*sub, childWorld, view, out);
            continue;
        }
        // Measured in the child's own space, since childWorld already holds its transform. All
        // four corners are needed: a turned rectangle projects to a general quadrilateral.
        const Rectangle r = child->getBounds(child.get());
        for (const Point& c : {Point{r.left(), r.top()}, Point{r.right(), r.top()},
                               Point{r.left(), r.bottom()}, Point{r.right(), r.bottom()}}) {
            out.push_back(view.project(childWorld.transform(c.x, c.y)));
        }
    }
}

// A projected stage point seen in `target`'s plane: where the line from the eye
// through the point meets that plane, in the target's coordinates.
Point intoTargetSpace(const Point& shown, const Matrix3D& targetWorld, const Perspective& view) {
    // Subtracting the transformed origin leaves the target's axes as plain directions, without its
    // position.
    const Vector3D o = targetWorld.transform(0, 0, 0);
    const Vector3D px = targetWorld.transform(1, 0, 0), py = targetWorld.transform(0, 1, 0);
    const Vector3D ex{px.x - o.x, px.y - o.y, px.z - o.z}, ey{py.x - o.x, py.y - o.y, py.z - o.z};
    const Point c = view.centre();
    const Vector3D eye{c.x, c.y, -view.focalLength()};
    // Shown points lie at z = 0 and the eye one focal length in front, so t = 1 is the shown point
    // itself.
    const Vector3D d{shown.x - eye.x, shown.y - eye.y, -eye.z};
    const Vector3D rhs{o.x - eye.x, o.y - eye.y, o.z - eye.z};
    // eye + t d = o + u ex + v ey  ->  [d, -ex, -ey] (t, u, v) = o - eye, by Cramer's rule.
    auto det3 = [](const Vector3D& a, const Vector3D& b, const Vector3D& e) {
        // The determinant of the matrix whose columns are a, b and e.
        return a.x * (b.y * e.z - b.z * e.y) - b.x * (a.y * e.z - a.z * e.y) + e.x * (a.y * b.z - a.z * b.y);
    };
    const Vector3D nex{-ex.x, -ex.y, -ex.z}, ney{-ey.x, -ey.y, -ey.z};
    const double det = det3(d, nex, ney);
    if (std::abs(det) < 1e-12) return {0, 0};  // the target's plane is seen edge-on
    // Only u and v are wanted, so t is not solved for. With an untransformed target, centre (0, 0)
    // and focal length 100, the point (10, 20) gives det = 100 and determinants 1000 and 2000,
    // hence (10, 20) again.
    return {det3(d, rhs, ney) / det, det3(d, nex, rhs) / det};
}

}  // namespace

Matrix3D Sprite3D::matrix3D() const {
    return Matrix3D::translation(-pivotX(), -pivotY(), -pivotZ_)
        .then(Matrix3D::scaling(scaleX(), scaleY(), scaleZ_))
        .then(Matrix3D::rotationX(rotationX_))
        .then(Matrix3D::rotationY(rotationY_))
        .then(Matrix3D::rotationZ(rotation()))
        .then(Matrix3D::translation(x(), y(), z_));
}

Matrix3D Sprite3D::localMatrix3D(const DisplayObject& object) {
    // The cast is unchecked: is3D() must be true for Sprite3D objects alone.
    if (object.is3D()) return static_cast<const Sprite3D&>(object).matrix3D();
    return Matrix3D::from2D(object.transformationMatrix());
}

Matrix3D Sprite3D::worldMatrix3D(const DisplayObject& object) {
    Matrix3D world = localMatrix3D(object);
    // Parents are appended after the object's own matrix, nearest first; another order would give
    // a different placement.
    for (const DisplayObject* p = object.parent(); p != nullptr; p = p->parent())
        world = world.then(localMatrix3D(*p));
    return world;
}

Point Sprite3D::project(const DisplayObject& object, double x, double y) {
    return perspectiveOf(object).project(worldMatrix3D(object).transform(x, y));
}

Rectangle Sprite3D::getBounds(const DisplayObject* targetSpace) const {
    const Perspective view = perspectiveOf(*this);
    std::vector<Point> shown;
    collectProjected(*this, worldMatrix3D(*this), view, shown);
    // A sprite without leaves measures as a zero-sized rectangle where its origin shows.
    if (shown.empty()) shown.push_back(view.project(worldMatrix3D(*this).transform(0, 0)));

    BoundsAccumulator acc;
    if (targetSpace == nullptr) {
        for (const Point& p : shown) acc.add(p);
    } else {
        const Matrix3D targetWorld = worldMatrix3D(*targetSpace);
        for (const Point& p : shown) acc.add(intoTargetSpace(p, targetWorld, view));
    }
    return {acc.left, acc.top, acc.right - acc.left, acc.bottom - acc.top};
}

}  // namespace platform
