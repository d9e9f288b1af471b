/*
 * Encodes one picture from rows handed over in order. Open checks the format and, with libpng,
 * starts the file; WriteRow encodes or gathers one row; Finish completes the file once the full
 * number of rows has come. A failed step is logged and kept in State::failed, which makes later
 * WriteRow and Finish calls return false. The row count is never reset, so a writer serves a
 * single picture.
 */
#include "engine/platform/png_writer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"

#if SPINHOLE_HAS_LIBPNG
#include <png.h>
#include <zlib.h>
#else
#include <stb_image_write.h>
#endif

namespace eng::platform {

struct PngWriter::State {
    std::string path;
    int width = 0;
    int height = 0;
    int channels = 0;
    int rows = 0;
    bool failed = false;
#if SPINHOLE_HAS_LIBPNG
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
#else
    std::vector<uint8_t> pixels;
#endif
};

namespace {

#if SPINHOLE_HAS_LIBPNG
// libpng reports failures by jumping back to the setjmp of the call that made it; these run
// in frames that hold nothing with a destructor.
bool StartPng(std::FILE* file, png_structp png, png_infop info, int width, int height,
              int channels) {
    // A jump target is valid only while the function that called setjmp is still running, so each
    // of these helpers sets its own before it calls libpng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool PngRow(png_structp png, const uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool PngEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// Swallows libpng's warnings, which its default handler would print to stderr.
void Warn(png_structp, png_const_charp) {}
#endif

}  // namespace

PngWriter::PngWriter() : state_(std::make_unique<State>()) {}

// Also covers a picture given up halfway: the libpng structs and the open file are released, but
// whatever was already written stays on disk.
PngWriter::~PngWriter() {
#if SPINHOLE_HAS_LIBPNG
    State& s = *state_;
    if (s.png) png_destroy_write_struct(&s.png, &s.info);
    if (s.file) std::fclose(s.file);
#endif
}

bool PngWriter::Open(const std::string& path, int width, int height, int channels) {
    State& s = *state_;
    s.path = path;
    s.width = width;
    s.height = height;
    s.channels = channels;
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        Log::Error("screenshot: no pixels to write to " + path);
        s.failed = true;
        return false;
    }
#if SPINHOLE_HAS_LIBPNG
    s.file = std::fopen(path.c_str(), "wb");
    // Each step runs only if the one before it succeeded, so a non-null info proves that the file
    // and the png struct exist too, and one test covers the chain.
    s.png =
        s.file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warn) : nullptr;
    s.info = s.png ? png_create_info_struct(s.png) : nullptr;
    s.failed = !s.info || !StartPng(s.file, s.png, s.info, width, height, channels);
#else
    s.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) *
                     static_cast<size_t>(channels));
#endif
    if (s.failed) Log::Error("screenshot: cannot write " + path);
    return !s.failed;
}

// The row must hold width * channels bytes, 1200 for an RGB picture 400 pixels wide. A row beyond
// the height is refused without marking the picture as failed, so Finish can still succeed.
bool PngWriter::WriteRow(const uint8_t* row) {
    State& s = *state_;
    if (s.failed || s.rows >= s.height) return false;
    ++s.rows;
#if SPINHOLE_HAS_LIBPNG
    s.failed = !PngRow(s.png, row);
    if (s.failed) Log::Error("screenshot: cannot write " + s.path);
#else
    s.pixels.insert(s.pixels.end(), row, row + static_cast<size_t>(s.width) * s.channels);
#endif
    return !s.failed;
}

bool PngWriter::Finish() {
    State& s = *state_;
    if (s.failed) return false;
    // Only a shortfall can show here, since WriteRow stops counting at the height.
    if (s.rows != s.height) {
        Log::Error("screenshot: " + s.path + " got " + std::to_string(s.rows) + " of " +
                   std::to_string(s.height) + " rows");
        s.failed = true;
        return false;
    }
#if SPINHOLE_HAS_LIBPNG
    // Buffered bytes may reach the disk only in fclose, so a full disk can first show up here and
    // its result counts as well.
    s.failed = !PngEnd(s.png, s.info) || std::fclose(s.file) != 0;
    s.file = nullptr;
#else
    // The last argument is the stride in bytes: the gathered rows lie back to back without
    // padding.
    s.failed = !stbi_write_png(s.path.c_str(), s.width, s.height, s.channels, s.pixels.data(),
                               s.width * s.channels);
#endif
    if (s.failed) Log::Error("screenshot: cannot write " + s.path);
    return !s.failed;
}

}  // namespace eng::platform
