#pragma once
// A linked GL shader program with cached uniform locations. Sources are written in the subset
// shared by GLSL 330 core and GLSL ES 3.00: only the version line differs, and it is chosen
// from the current context.
#include <string>
#include <unordered_map>

#include "platform/core/Result.h"

namespace kv {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; `defines` are lines inserted after the version line.
    Status build(const std::string& name, const char* vertex, const char* fragment,
                 const std::string& defines = "");
    /// Binds the program.
    void use() const;
    /// A uniform's location, or -1 when the program has no such uniform.
    int uniform(const char* name);
    /// The GL program name (0 before build).
    unsigned int id() const { return id_; }

private:
    unsigned int id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace kv
