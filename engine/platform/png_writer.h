#pragma once
// Writes a PNG file row by row, top to bottom, so that a picture never has to be held whole:
// through libpng, deflating at its quickest setting (a screenshot is written once and read
// by people and tests). Where libpng is missing, the rows are gathered and written by stb.
//
//   PngWriter png;
//   if (!png.Open(path, width, height, 3)) ...;   // 3: RGB, 4: RGBA
//   for (each row) png.WriteRow(row);
//   bool ok = png.Finish();                       // false (logged) if any step failed

#include <cstdint>
#include <memory>
#include <string>

namespace eng::platform {

class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool Open(const std::string& path, int width, int height, int channels);
    bool WriteRow(const uint8_t* row);
    bool Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace eng::platform
