#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Matrix3D.h"
#include "platform/display/Perspective.h"

namespace platform {

// A container placed and turned in depth. Its children (2D objects or further
// 3D sprites) are drawn in their list order, never sorted by depth, and every
// vertex of theirs is projected on the CPU through the stage's one Perspective.
//
// The transform, applied to a point of the sprite's space: minus the pivot
// (pivotX, pivotY, pivotZ), scale (scaleX, scaleY, scaleZ), rotationX, then
// rotationY, then rotationZ (the 2D rotation), then the position (x, y, z).
//
//   auto petal = make<Sprite3D>();
//   petal->addChild(image);
//   petal->setRotationX(-M_PI / 3);
//   petal->setZ(40);
//
// width, height and getBounds measure the projected content, as it shows.
// Touches use the 2D part of the transform only (the depth turns are ignored);
// filters on objects inside a 3D sprite are not applied.
class Sprite3D : public Sprite {
public:
    Sprite3D() { is3D_ = true; }

    double z() const { return z_; }
    void setZ(double v) { z_ = v; }
    double pivotZ() const { return pivotZ_; }
    void setPivotZ(double v) { pivotZ_ = v; }
    double scaleZ() const { return scaleZ_; }
    void setScaleZ(double v) { scaleZ_ = v; }
    double rotationX() const { return rotationX_; }
    void setRotationX(double radians) { rotationX_ = radians; }
    double rotationY() const { return rotationY_; }
    void setRotationY(double radians) { rotationY_ = radians; }
    double rotationZ() const { return rotation(); }
    void setRotationZ(double radians) { setRotation(radians); }

    // From this sprite's space into its parent's, with depth.
    Matrix3D matrix3D() const;

    Rectangle getBounds(const DisplayObject* targetSpace) const override;

    // An object's own transform as a 3D one (the 2D transform on the z = 0 plane for 2D objects).
    static Matrix3D localMatrix3D(const DisplayObject& object);
    // From the object's space into its topmost ancestor's (the stage's), with depth.
    static Matrix3D worldMatrix3D(const DisplayObject& object);
    // Where a point of `object`'s space shows, in its topmost ancestor's space.
    static Point project(const DisplayObject& object, double x, double y);

private:
    double z_ = 0, pivotZ_ = 0, scaleZ_ = 1, rotationX_ = 0, rotationY_ = 0;
};

}  // namespace platform
