#pragma once

#include <string>

namespace platform {

// Fragment shaders of the filters, on top of ShaderProgram::standardVertexShader().
struct FilterShaders {
    // uMatrix (mat4, the 4x4 part of the colour matrix) and uOffset (vec4, the
    // fifth column in 0..1 units) act on the unpremultiplied texel.
    static std::string colorMatrix();
    // uShadowColor (premultiplied) times the texel's alpha, averaged over a
    // 7 x 7 kernel spaced by uBlurStep (texture units; zero for a hard shadow).
    static std::string dropShadow();
};

}  // namespace platform
