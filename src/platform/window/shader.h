#pragma once
// Shader programs from assets/shaders/*.vert|frag. The files carry no version line: it is
// prepended at load ("#version 330 core" on desktop GL, "#version 300 es" with precisions
// on GLES), so one source serves both.
#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/window/gl.h"

namespace tw {

class Log;

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false (after logging the file and GL's message) on failure.
    bool load(Log& log, const std::string& directory, const std::string& vertex, const std::string& fragment,
              bool gles);
    bool valid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    // -1 when the program has no such uniform (setting it is then a no-op).
    GLint location(const std::string& name);

    void set(const std::string& name, float v) { glUniform1f(location(name), v); }
    void set(const std::string& name, int v) { glUniform1i(location(name), v); }
    void set(const std::string& name, const Vec2& v) { glUniform2f(location(name), v.x, v.y); }
    void set(const std::string& name, const Vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const std::string& name, const Vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
    void set(const std::string& name, const Mat4& m);

    // The version line and precisions for a context.
    static std::string header(bool gles);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tw
