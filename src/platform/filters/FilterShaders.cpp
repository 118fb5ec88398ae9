#include "platform/filters/FilterShaders.h"

#include "platform/render/ShaderProgram.h"

namespace platform {

std::string FilterShaders::colorMatrix() {
    return ShaderProgram::fragmentShader(R"(uniform sampler2D uTexture;
uniform mat4 uMatrix;
uniform vec4 uOffset;
uniform vec2 uMaxTexCoords;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    vec4 texel = texture2D(uTexture, min(vTexCoords, uMaxTexCoords));
    vec4 straight = texel.a > 0.0 ? vec4(texel.rgb / texel.a, texel.a) : vec4(0.0);
    vec4 filtered = clamp(uMatrix * straight + uOffset, 0.0, 1.0);
    gl_FragColor = vec4(filtered.rgb * filtered.a, filtered.a) * vColor;
}
)");
}

std::string FilterShaders::dropShadow() {
    return ShaderProgram::fragmentShader(R"(uniform sampler2D uTexture;
uniform vec4 uShadowColor;
uniform vec2 uBlurStep;
uniform vec2 uMaxTexCoords;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    float alpha = 0.0;
    if (uBlurStep.x == 0.0 && uBlurStep.y == 0.0) {
        alpha = texture2D(uTexture, min(vTexCoords, uMaxTexCoords)).a;
    } else {
        // Binomial weights 1 6 15 20 15 6 1 (sum 64) along both axes.
        float weights[7];
        weights[0] = 1.0; weights[1] = 6.0; weights[2] = 15.0; weights[3] = 20.0;
        weights[4] = 15.0; weights[5] = 6.0; weights[6] = 1.0;
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                vec2 offset = vec2(float(i - 3), float(j - 3)) * uBlurStep;
                alpha += texture2D(uTexture, min(vTexCoords + offset, uMaxTexCoords)).a * weights[i] * weights[j];
            }
        }
        alpha /= 4096.0;
    }
    gl_FragColor = uShadowColor * alpha * vColor.a;
}
)");
}

}  // namespace platform
