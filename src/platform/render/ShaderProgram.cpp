/*
 * Builds GL programs from source text and supplies the stock shaders. The constructor compiles
 * both stages, fixes the attribute locations and links; program_ is set only when all of that
 * succeeds, so a nonzero id means a usable program and otherwise error_ holds the first failure.
 * fragmentShader() puts a common opening before a body, and the two stock fragment shaders are
 * built through it.
 */
#include "platform/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <vector>

namespace platform {

namespace {

long g_compiles = 0;

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length includes the terminating zero, so 1 means an empty log.
    if (length <= 1) return {};
    std::vector<char> log(static_cast<std::size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

// Returns a shader the caller must delete, or 0 with the log in error; a failed shader is deleted
// here.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

long ShaderProgram::compileCount() {
    return g_compiles;
}

ShaderProgram::ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    ++g_compiles;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error_);
    if (vs == 0) return;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error_);
    if (fs == 0) {
        // No program holds the vertex shader yet, so it would leak if left.
        glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed locations: every program shares the painter's vertex layout.
    glBindAttribLocation(program, Position, "aPosition");
    // Bound locations take effect at the next link, so these calls must come before
    // glLinkProgram().
    glBindAttribLocation(program, TexCoords, "aTexCoords");
    glBindAttribLocation(program, Color, "aColor");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error_ = "shader program does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return;
    }
    program_ = program;
    // A uniform the shaders do not use gives -1, as uTexture does with colorFragmentShader(); GL
    // ignores values set at -1.
    mvpLocation_ = glGetUniformLocation(program_, "uMvpMatrix");
    textureLocation_ = glGetUniformLocation(program_, "uTexture");
}

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

// An invalid program answers -1, the same as an unknown name.
int ShaderProgram::uniformLocation(const char* name) const {
    return program_ != 0 ? glGetUniformLocation(program_, name) : -1;
}

// The version line must come first in a shader, so the body must not bring its own. GLSL ES has no
// default float precision for fragment shaders, so a body declaring floats or vectors relies on
// the one set here.
std::string ShaderProgram::fragmentShader(const char* body) {
    // Every fragment shader starts the same way: GLES 2.0, and the best float
    // precision the device's fragment stage offers.
    return std::string(R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)") + body;
}

const char* ShaderProgram::standardVertexShader() {
    return R"(#version 100
attribute vec2 aPosition;
attribute vec2 aTexCoords;
attribute vec4 aColor;
uniform mat4 uMvpMatrix;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    vTexCoords = aTexCoords;
    vColor = aColor;
    gl_Position = uMvpMatrix * vec4(aPosition, 0.0, 1.0);
}
)";
}

std::string ShaderProgram::colorFragmentShader() {
    return ShaderProgram::fragmentShader(R"(varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    gl_FragColor = vColor;
}
)");
}

// Multiplies all four channels, as premultiplied colours need: a vertex colour of 0.5, 0.5, 0.5,
// 0.5 fades the texel to half without changing its hue.
std::string ShaderProgram::textureFragmentShader() {
    return ShaderProgram::fragmentShader(R"(uniform sampler2D uTexture;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoords) * vColor;
}
)");
}

}  // namespace platform
