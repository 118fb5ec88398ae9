#include "platform/filters/FilterShaders.h"

#include "platform/render/ShaderProgram.h"

namespace platform {

namespace {

// What every filter's program reads: its picture, how far the texture
// coordinates may go (the picture's edge, on a shared page), and what the
// standard vertex shader passes on. Each filter adds its own uniforms and main.
std::string filterShader(const char* uniforms, const char* main) {
    const std::string body = std::string(R"(uniform sampler2D uTexture;
uniform vec2 uMaxTexCoords;
varying vec2 vTexCoords;
varying vec4 vColor;
)") + uniforms + main;
    return ShaderProgram::fragmentShader(body.c_str());
}

}  // namespace

std::string FilterShaders::colorMatrix() {
    return filterShader(
        "uniform mat4 uMatrix;\n"
        "uniform vec4 uOffset;\n",
        R"(void main() {
    vec4 texel = texture2D(uTexture, min(vTexCoords, uMaxTexCoords));
    vec4 straight = texel.a > 0.0 ? vec4(texel.rgb / texel.a, texel.a) : vec4(0.0);
    vec4 filtered = clamp(uMatrix * straight + uOffset, 0.0, 1.0);
    gl_FragColor = vec4(filtered.rgb * filtered.a, filtered.a) * vColor;
}
)");
}

std::string FilterShaders::colorScale() {
    // The matrix's own result on a premultiplied texel t of alpha a when each
    // channel is scaled and offset by itself alone and alpha is kept:
    // clamp(c s + o, 0, 1) a with c = t / a is clamp(t s + o a, 0, a), with no
    // division and no matrix to multiply.
    return filterShader(
        "uniform vec4 uScale;\n"
        "uniform vec4 uOffset;\n",
        R"(void main() {
    vec4 texel = texture2D(uTexture, min(vTexCoords, uMaxTexCoords));
    gl_FragColor = clamp(texel * uScale + uOffset * texel.a, 0.0, texel.a) * vColor;
}
)");
}

std::string FilterShaders::dropShadow() {
    return filterShader(
        "uniform vec4 uShadowColor;\n"
        "uniform vec2 uBlurStep;\n",
        R"(void main() {
    // Binomial weights 1 6 15 20 15 6 1 (sum 64) along both axes, taken as four
    // linearly filtered reads per axis: (1 6), (15 10), (10 15), (6 1), the middle
    // weight split in two. Sixteen reads in place of forty-nine.
    vec4 taps = vec4(-3.0 + 6.0 / 7.0, -1.0 + 10.0 / 25.0, 15.0 / 25.0, 2.0 + 1.0 / 7.0);
    vec4 weights = vec4(7.0, 25.0, 25.0, 7.0);
    float alpha = 0.0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            vec2 offset = vec2(taps[i], taps[j]) * uBlurStep;
            alpha += texture2D(uTexture, min(vTexCoords + offset, uMaxTexCoords)).a * weights[i] * weights[j];
        }
    }
    gl_FragColor = uShadowColor * (alpha / 4096.0) * vColor.a;
}
)");
}

std::string FilterShaders::hardDropShadow() {
    return filterShader("uniform vec4 uShadowColor;\n", R"(void main() {
    gl_FragColor = uShadowColor * texture2D(uTexture, min(vTexCoords, uMaxTexCoords)).a * vColor.a;
}
)");
}

std::vector<std::string (*)()> FilterShaders::all() {
    return {&colorMatrix, &colorScale, &dropShadow, &hardDropShadow};
}

}  // namespace platform
