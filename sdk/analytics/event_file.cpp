/*
 * Appends batches of lines to a file that is opened on the first append, and keeps a running size
 * to decide when to rotate. A line that cannot be written is counted and skipped, and the rest of
 * the batch goes on.
 */
#include "sdk/analytics/event_file.h"

#include <cstdio>

namespace spinhole::sdk {

EventFile::EventFile(std::string path, uint64_t sizeCap)
    : path_(std::move(path)), sizeCap_(sizeCap) {}

EventFile::~EventFile() {
    if (file_) std::fclose(file_);
}

bool EventFile::Open() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "ab+");
    if (!file_) return false;
    std::fseek(file_, 0, SEEK_END);
    const long end = std::ftell(file_);
    size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    // A run that died in the middle of a batch may have left half a line: end it, so that
    // the next line starts on its own.
    if (size_ > 0) {
        std::fseek(file_, -1, SEEK_END);
        const int last = std::fgetc(file_);
        // C streams need a reposition between a read and a following write.
        std::fseek(file_, 0, SEEK_END);
        if (last != '\n' && std::fputc('\n', file_) != EOF) ++size_;
    }
    return true;
}

void EventFile::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    const std::string older = rotatedPath();
    std::remove(older.c_str());
    std::rename(path_.c_str(), older.c_str());
    // If this fails, file_ stays null: the batch's remaining lines count as failures and the next
    // Append tries to open again.
    file_ = std::fopen(path_.c_str(), "wb");
    size_ = 0;
}

void EventFile::Append(const std::vector<std::string>& lines) {
    if (!Open()) {
        failures_.fetch_add(lines.size(), std::memory_order_relaxed);
        return;
    }
    for (const std::string& line : lines) {
        const uint64_t bytes = line.size() + 1;
        // With a cap of 100 and 90 bytes held, a 9-character line just fits; one of 10 rotates
        // first.
        if (size_ > 0 && size_ + bytes > sizeCap_) Rotate();
        if (!file_ || std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
            std::fputc('\n', file_) == EOF) {
            failures_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        size_ += bytes;
    }
    if (file_ && std::fflush(file_) != 0) failures_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace spinhole::sdk
