#pragma once
// Engine log: three levels, any number of sinks. Sinks are plain callbacks so that
// tests, files and the crash reporter can listen without the log knowing them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);  // "info", "warning", "error"

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);
    static void ClearSinks();

    // Console sink: info to stdout, warnings and errors to stderr.
    static LogSink ConsoleSink();
    // Appends "[level] text" lines to a file; returns an empty sink if the file cannot be opened.
    static LogSink FileSink(const std::string& path);
};

// Records every line; tests assert on exact texts.
class TestLogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    TestLogSink();
    ~TestLogSink();
    TestLogSink(const TestLogSink&) = delete;
    TestLogSink& operator=(const TestLogSink&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace eng
