/*
 * Builds and appends the trace's lines: Line stamps the clock last set, and Write puts the
 * finished object on a line of its own, counting it even when no file takes it.
 */
#include "apps/sim/trace.h"

#include <cmath>

namespace spinhole::sim {

TraceWriter::TraceWriter(const std::string& path) : path_(path) {
    if (!path_.empty()) out_.open(path_, std::ios::trunc);
}

double TraceWriter::Round(double v) {
    // 1.23456 becomes 1.2346. A tiny negative such as -0.00001 rounds to minus zero, which equals
    // 0.0 and so comes out as plain zero.
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

TraceWriter::Json TraceWriter::Line(std::string_view kind) const {
    Json line;
    line["t"] = Round(t_);
    line["frame"] = frame_;
    line["kind"] = kind;
    return line;
}

void TraceWriter::Write(const Json& line) {
    ++lines_;
    if (path_.empty() || !out_) return;
    out_ << line.dump() << '\n';
}

}  // namespace spinhole::sim
