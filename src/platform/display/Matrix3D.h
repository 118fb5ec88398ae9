#pragma once

#include <array>
#include <cmath>

#include "platform/display/Geometry.h"

namespace platform {

struct Vector3D {
    double x = 0, y = 0, z = 0;
};

// A 4x4 affine transform acting on column vectors (p' = M p), stored row by
// row. y points down the screen and z away from the viewer, as on the stage.
struct Matrix3D {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double at(int row, int col) const { return m[row * 4 + col]; }
    double& at(int row, int col) { return m[row * 4 + col]; }

    Vector3D transform(double x, double y, double z = 0) const {
        return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
                m[8] * x + m[9] * y + m[10] * z + m[11]};
    }

    // This transform followed by `next` (the product next * this).
    Matrix3D then(const Matrix3D& next) const {
        Matrix3D r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += next.at(i, k) * at(k, j);
                r.at(i, j) = s;
            }
        }
        return r;
    }

    // A 2D transform acting on the z = 0 plane; depth passes through unchanged.
    static Matrix3D from2D(const Matrix& t) {
        Matrix3D r;
        r.m = {t.a, t.c, 0, t.tx, t.b, t.d, 0, t.ty, 0, 0, 1, 0, 0, 0, 0, 1};
        return r;
    }
    static Matrix3D translation(double x, double y, double z) {
        Matrix3D r;
        r.m[3] = x;
        r.m[7] = y;
        r.m[11] = z;
        return r;
    }
    static Matrix3D scaling(double x, double y, double z) {
        Matrix3D r;
        r.m[0] = x;
        r.m[5] = y;
        r.m[10] = z;
        return r;
    }
    // Right-handed turns: a positive rotationX lifts +y towards -z (the viewer),
    // a positive rotationY swings +x towards -z, a positive rotationZ turns +x
    // towards +y (clockwise on screen, like the 2D rotation).
    static Matrix3D rotationX(double a) {
        Matrix3D r;
        double c = std::cos(a), s = std::sin(a);
        r.m[5] = c;
        r.m[6] = -s;
        r.m[9] = s;
        r.m[10] = c;
        return r;
    }
    static Matrix3D rotationY(double a) {
        Matrix3D r;
        double c = std::cos(a), s = std::sin(a);
        r.m[0] = c;
        r.m[2] = s;
        r.m[8] = -s;
        r.m[10] = c;
        return r;
    }
    static Matrix3D rotationZ(double a) {
        Matrix3D r;
        double c = std::cos(a), s = std::sin(a);
        r.m[0] = c;
        r.m[1] = -s;
        r.m[4] = s;
        r.m[5] = c;
        return r;
    }
};

}  // namespace platform
