// A GL call wrapper, preloaded into the window build (LD_PRELOAD) by scripts/perf: it counts
// the draw calls the program makes, frame by frame (a frame ends at SDL_GL_SwapWindow),
// passes every call on unchanged, and at exit prints
//   gl call counter: F frames shown; draw calls in the last N, most M, in all D
// on standard error. It counts what reaches the driver, whatever the renderer's own
// statistics say.

#include <dlfcn.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

struct Tally {
    uint64_t frames = 0;
    uint64_t total = 0;
    uint64_t current = 0;
    uint64_t last = 0;
    uint64_t most = 0;
    ~Tally() {
        std::fprintf(stderr,
                     "gl call counter: %llu frames shown; draw calls in the last %llu, most "
                     "%llu, in all %llu\n",
                     static_cast<unsigned long long>(frames), static_cast<unsigned long long>(last),
                     static_cast<unsigned long long>(most), static_cast<unsigned long long>(total));
    }
};
Tally g_tally;

void CountDraw() {
    ++g_tally.current;
    ++g_tally.total;
}

// The next definition of `name` after this library: the real one.
template <class Fn>
Fn Next(Fn& cached, const char* name) {
    if (!cached) cached = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
    return cached;
}

}  // namespace

extern "C" {

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static decltype(&glDrawArrays) real = nullptr;
    CountDraw();
    if (auto fn = Next(real, "glDrawArrays")) fn(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static decltype(&glDrawElements) real = nullptr;
    CountDraw();
    if (auto fn = Next(real, "glDrawElements")) fn(mode, count, type, indices);
}

void glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    static decltype(&glDrawArraysInstanced) real = nullptr;
    CountDraw();
    if (auto fn = Next(real, "glDrawArraysInstanced")) fn(mode, first, count, instances);
}

void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                             GLsizei instances) {
    static decltype(&glDrawElementsInstanced) real = nullptr;
    CountDraw();
    if (auto fn = Next(real, "glDrawElementsInstanced")) fn(mode, count, type, indices, instances);
}

void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                         const void* indices) {
    static decltype(&glDrawRangeElements) real = nullptr;
    CountDraw();
    if (auto fn = Next(real, "glDrawRangeElements")) fn(mode, start, end, count, type, indices);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static decltype(&SDL_GL_SwapWindow) real = nullptr;
    ++g_tally.frames;
    g_tally.last = g_tally.current;
    g_tally.most = std::max(g_tally.most, g_tally.current);
    g_tally.current = 0;
    if (auto fn = Next(real, "SDL_GL_SwapWindow")) fn(window);
}

}  // extern "C"
