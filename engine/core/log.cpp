/*
 * Passes each log line to a process-wide list of sinks. The list and the id counter are
 * function-local statics, and the functions that touch them hold one mutex. Write calls the sinks
 * from a copy after letting the mutex go. TestLogSink is itself a client: it registers on
 * construction and unregisters on destruction.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace eng {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

// The log may be written from SDK threads, so the sink list is guarded. Both are never
// destroyed, so that an owner ending during the process's own end (a static reporter) can
// still take its sink away.
std::mutex& SinkMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<SinkEntry>& Sinks() {
    static auto* sinks = new std::vector<SinkEntry>;
    return *sinks;
}
// Has no lock of its own; AddSink calls it with the mutex held. Ids start at 1 and keep rising
// even after ClearSinks.
int& NextId() {
    static int id = 1;
    return id;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::vector<SinkEntry> copy;
    {
        std::lock_guard lock(SinkMutex());
        if (Sinks().empty()) return;
        // Copied so that a sink may itself log or change the sink list: std::mutex is not
        // recursive, and calling sinks under the lock would deadlock. Such changes count from the
        // next Write.
        copy = Sinks();
    }
    for (auto& entry : copy) entry.sink(level, text);
}

int Log::AddSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    int id = NextId()++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(SinkMutex());
    std::erase_if(Sinks(), [id](const SinkEntry& e) { return e.id == id; });
}

void Log::ClearSinks() {
    std::lock_guard lock(SinkMutex());
    Sinks().clear();
}

LogSink Log::ConsoleSink() {
    return [](LogLevel level, std::string_view text) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // The level name is a whole literal and ends in a null; `text` need not, so its length is
        // passed.
        std::fprintf(out, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()),
                     text.data());
    };
}

LogSink Log::FileSink(const std::string& path) {
    // Shared because std::function needs a copyable target and a stream cannot be copied; the
    // copies made by Write use this one stream.
    auto file = std::make_shared<std::ofstream>(path, std::ios::app);
    // Test the result before AddSink: Write calls sinks unchecked, and an empty std::function
    // throws.
    if (!*file) return {};
    return [file](LogLevel level, std::string_view text) {
        *file << '[' << LogLevelName(level) << "] " << text << '\n';
        // Flushed per line, so lines already written do not wait in the stream's buffer if the
        // process crashes.
        file->flush();
    };
}

TestLogSink::TestLogSink() {
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

TestLogSink::~TestLogSink() {
    Log::RemoveSink(id_);
}

// Compares the whole text, not a part: "load" does not match "load failed".
bool TestLogSink::Contains(LogLevel level, std::string_view text) const {
    for (auto& line : lines_)
        if (line.level == level && line.text == text) return true;
    return false;
}

int TestLogSink::Count(LogLevel level) const {
    int n = 0;
    for (auto& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace eng
