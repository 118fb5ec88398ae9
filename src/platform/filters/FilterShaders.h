#pragma once

#include <string>
#include <vector>

namespace platform {

// Fragment shaders of the filters, on top of ShaderProgram::standardVertexShader().
struct FilterShaders {
    // uMatrix (mat4, the 4x4 part of the colour matrix) and uOffset (vec4, the
    // fifth column in 0..1 units) act on the unpremultiplied texel.
    static std::string colorMatrix();
    // The same for a matrix that scales (uScale) and offsets (uOffset, 0..1
    // units) each colour channel by itself and keeps alpha (uScale.a 1,
    // uOffset.a 0), on the premultiplied texel: far fewer operations a pixel.
    static std::string colorScale();
    // uShadowColor (premultiplied) times the texel's alpha, averaged over a
    // 7 x 7 binomial kernel spaced by uBlurStep (texture units).
    static std::string dropShadow();
    // The same without a blur: one read. A software renderer compiles a shader's
    // every read, so the common hard shadow does not pay for the blurred one.
    static std::string hardDropShadow();
    // Every one of them, for a renderer to compile ahead.
    static std::vector<std::string (*)()> all();
};

}  // namespace platform
