/*
 * Turns a vertex and a fragment source file into one linked GL program and looks up its uniforms
 * by name. load() reads both files before it makes any GL object, and stores the program only once
 * both stages have compiled and linked. The set() calls go through location() and write to
 * whichever program is in use, so use() has to come first. A GL context must be current for all of
 * it, the destructor included.
 */
#include "platform/window/shader.h"

#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>

#include "platform/log.h"

namespace tw {

namespace {

// An empty file counts as read; only a failed open returns false.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

GLuint compile(Log& log, GLenum kind, const std::string& path, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log.error("shader " + path + " does not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string ShaderProgram::header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n#line 1\n"
                : "#version 330 core\n#line 1\n";
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::load(Log& log, const std::string& dir, const std::string& vertex, const std::string& fragment,
                         bool gles) {
    const std::string vp = dir + "/" + vertex, fp = dir + "/" + fragment;
    std::string vs, fs;
    if (!readFile(vp, vs)) {
        log.error("shader " + vp + " cannot be read");
        return false;
    }
    if (!readFile(fp, fs)) {
        log.error("shader " + fp + " cannot be read");
        return false;
    }
    GLuint v = compile(log, GL_VERTEX_SHADER, vp, header(gles) + vs);
    // A failed vertex stage skips this one, so only the first error is logged.
    GLuint f = v ? compile(log, GL_FRAGMENT_SHADER, fp, header(gles) + fs) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here and goes with its program, so this suits a good and a
    // failed link alike.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[2048] = {};
        glGetProgramInfoLog(p, sizeof msg, nullptr, msg);
        log.error("shaders " + vp + " + " + fp + " do not link: " + msg);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

GLint ShaderProgram::location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint l = glGetUniformLocation(program_, name.c_str());
    // A -1 is kept too: a missing uniform costs one query, not one per set().
    locations_.emplace(name, l);
    return l;
}

void ShaderProgram::set(const std::string& name, const Mat4& m) {
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace tw
