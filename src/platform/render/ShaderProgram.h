#pragma once

#include <string>

namespace platform {

// A linked GLES 2.0 program. Every program the painter draws with reads the
// same vertex layout: attributes aPosition (stage space), aTexCoords (root
// texture space) and aColor (premultiplied), the uniform uMvpMatrix and the
// sampler uTexture. Filters bring their own fragment shader on top of
// standardVertexShader().
class ShaderProgram {
public:
    enum Attribute : unsigned { Position = 0, TexCoords = 1, Color = 2 };

    // Compiles and links (needs a current GL context). On failure the program
    // is invalid and the compiler's log is in error().
    ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool isValid() const { return program_ != 0; }
    const std::string& error() const { return error_; }
    unsigned id() const { return program_; }
    int uniformLocation(const char* name) const;
    int mvpLocation() const { return mvpLocation_; }
    int textureLocation() const { return textureLocation_; }

    // Programs compiled and linked so far, good or not: the benchmarks read it,
    // and the game reports how many a level compiled after its start.
    static long compileCount();

    static const char* standardVertexShader();
    // A fragment shader: the version and precision lines, then the body.
    static std::string fragmentShader(const char* body);
    static std::string colorFragmentShader();
    static std::string textureFragmentShader();

private:
    unsigned program_ = 0;
    int mvpLocation_ = -1;
    int textureLocation_ = -1;
    std::string error_;
};

}  // namespace platform
