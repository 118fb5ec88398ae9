#pragma once

#include <cmath>

#include "platform/display/Geometry.h"
#include "platform/display/Matrix3D.h"

namespace platform {

// The one perspective every 3D sprite is seen through. The eye looks at the
// stage from in front of its centre; the stage plane is z = 0 and +z goes away
// from the eye. A point at depth z is drawn towards or away from the centre by
// focalLength / (focalLength + z), so anything at z = 0 keeps its 2D place.
//
//   field of view   1.0 rad across the stage width
//   focal length    stageWidth / (2 tan(fieldOfView / 2))   (about 0.915 x the width)
//   centre          (stageWidth / 2, stageHeight / 2), in stage coordinates
//
// Inside a render texture the texture's space stands for the stage's.
struct Perspective {
    static constexpr double kFieldOfView = 1.0;
    // Stage size assumed before any frame told us the real one.
    static constexpr double kDefaultStageWidth = 512;
    static constexpr double kDefaultStageHeight = 384;

    double stageWidth = kDefaultStageWidth;
    double stageHeight = kDefaultStageHeight;

    static Perspective forStage(double width, double height) {
        Perspective p;
        if (width > 0) p.stageWidth = width;
        if (height > 0) p.stageHeight = height;
        return p;
    }

    double focalLength() const { return stageWidth / (2.0 * std::tan(kFieldOfView / 2.0)); }
    Point centre() const { return {stageWidth / 2.0, stageHeight / 2.0}; }

    // A stage-space point with depth onto the stage plane. Points at or behind
    // the eye are held just in front of it rather than flipped.
    Point project(const Vector3D& p) const {
        const double f = focalLength();
        const double depth = std::max(f + p.z, f * 1e-3);
        const double k = f / depth;
        const Point c = centre();
        return {c.x + (p.x - c.x) * k, c.y + (p.y - c.y) * k};
    }

    // The stage size of the last frame drawn (the default until then); 3D bounds
    // of objects off the stage are measured with it.
    static Perspective current();
    static void setCurrent(const Perspective& p);
};

}  // namespace platform
