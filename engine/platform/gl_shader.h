#pragma once
// A linked GLSL program from one vertex and one fragment source. The sources carry no
// version line: the window's line ("#version 330 core" or "#version 300 es" with a
// precision line) is put in front, so one source serves desktop GL and GL ES.

#include <string_view>

#include "engine/platform/gl.h"

namespace eng::platform {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False (with the compiler's log) when a stage does not compile or the program does not link.
    bool Build(std::string_view name, std::string_view versionLine, std::string_view vertexSource,
               std::string_view fragmentSource);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace eng::platform
