#pragma once
// The simulator's trace: JSON Lines, one object per line, each with the game time `t`, the
// `frame` and a `kind` ("event", "log", "scene", "ui", "spawn", "sound", "save", "ad", "guide",
// "analytics", "camera", "end"). Numbers are rounded to four decimals so that a trace reads well
// and compares exactly.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace spinhole::sim {

class TraceWriter {
public:
    using Json = nlohmann::ordered_json;

    // An empty path writes nothing (but still counts lines).
    explicit TraceWriter(const std::string& path);
    bool ok() const { return path_.empty() || static_cast<bool>(out_); }
    // False without a trace file: callers skip building lines nobody reads.
    bool writing() const { return !path_.empty() && static_cast<bool>(out_); }

    void SetClock(double t, uint64_t frame) {
        t_ = t;
        frame_ = frame;
    }
    // Starts a line with t, frame and kind; the caller adds fields and calls Write.
    Json Line(std::string_view kind) const;
    void Write(const Json& line);
    void Flush() {
        if (out_.is_open()) out_.flush();
    }
    uint64_t linesWritten() const { return lines_; }

    static double Round(double v);

private:
    std::string path_;
    std::ofstream out_;
    double t_ = 0;
    uint64_t frame_ = 0;
    uint64_t lines_ = 0;
};

}  // namespace spinhole::sim
