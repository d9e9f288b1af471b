/*
 * Turns a vertex and a fragment source into one linked GL program, each stage going through
 * CompileStage before the link. A failed step logs the driver's message, frees what it made and
 * leaves the program held before in place. A GL context must be current for building and for
 * destruction.
 */
#include "engine/platform/gl_shader.h"

#include <string>

#include "engine/core/log.h"

namespace eng::platform {
namespace {

GLuint CompileStage(std::string_view name, GLenum stage, std::string_view versionLine,
                    std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const char* parts[2] = {versionLine.data(), source.data()};
    // Lengths are passed because a string_view need not end in a zero. GL joins the two parts
    // without a separator, so one of them must supply the line break after the version line.
    const GLint lengths[2] = {static_cast<GLint>(versionLine.size()),
                              static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("render: shader ") + std::string(name) +
               (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, std::string_view versionLine,
                          std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vs = CompileStage(name, GL_VERTEX_SHADER, versionLine, vertexSource);
    const GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, versionLine, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("render: shader " + std::string(name) + " does not link: " + log);
        glDeleteProgram(program);
        return false;
    }
    // Uniform locations fetched from the replaced program must be fetched again.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace eng::platform
