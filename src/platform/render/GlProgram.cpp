/*
 * Builds a GL program from two source strings and remembers where its uniforms are. build() puts a
 * shared head before each stage, compiles both, links them, and replaces the held program only
 * after the link succeeds, so a failed rebuild leaves the earlier program and its cached locations
 * in use. Building, binding, looking up an uncached uniform and destroying a built program all
 * need a current GL context.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace kv {

namespace {

// Precision statements are accepted (and ignored) by desktop GLSL 330.
constexpr const char* kPrecision =
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the closing NUL and is 0 when there is no log, so at least one
    // byte is kept; the loop below strips the NUL and trailing newlines.
    std::string log(size_t(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    // Inner newlines become spaces so that the error stays on one line.
    for (char& c : log)
        if (c == '\n') c = ' ';
    return log;
}

// On success the caller owns the shader object; on failure it is already deleted.
Result<GLuint> compile(GLenum stage, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = info_log(shader, false);
        glDeleteShader(shader);
        return Error{fmt::format("shader '{}' ({}) does not compile: {}", name,
                                 stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log)};
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

Status GlProgram::build(const std::string& name, const char* vertex, const char* fragment,
                        const std::string& defines) {
    // The version line must come before the precision statements and defines, so callers pass
    // sources without one.
    const std::string head =
        std::string(epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n") +
        kPrecision + defines;
    Result<GLuint> vs = compile(GL_VERTEX_SHADER, head + vertex, name);
    if (!vs) return Error{vs.error()};
    Result<GLuint> fs = compile(GL_FRAGMENT_SHADER, head + fragment, name);
    if (!fs) {
        glDeleteShader(*vs);
        return Error{fs.error()};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, *vs);
    glAttachShader(program, *fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so neither
    // the link failure path nor the destructor has shaders to clean up.
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = info_log(program, true);
        glDeleteProgram(program);
        return Error{fmt::format("shader '{}' does not link: {}", name, log)};
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    // Locations belong to one linked program, so the new one must be asked afresh.
    uniforms_.clear();
    return Ok{};
}

void GlProgram::use() const {
    glUseProgram(id_);
}

int GlProgram::uniform(const char* name) {
    auto found = uniforms_.find(name);
    if (found != uniforms_.end()) return found->second;
    const int location = glGetUniformLocation(id_, name);
    // A result of -1 is cached as well, so an absent uniform costs one GL query per build.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace kv
