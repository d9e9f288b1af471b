/*
 * Turns custom events into JSON lines and feeds them to an EventWriter, whose existence marks the
 * started state: it is made by Start, tested by the other steps and released by End. CustomEvent
 * builds and submits a line, and either it or Pump asks for a batch through Flush, by count or by
 * age. Pump and End then compare the running totals of the writer and the file with what was
 * already logged, and log the difference.
 */
#include "sdk/analytics/local_analytics.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "sdk/analytics/device_id.h"

namespace spinhole::sdk {

LocalAnalytics::LocalAnalytics(LocalAnalyticsOptions options) : options_(std::move(options)) {}

// After End there is no writer left and nothing to close. Otherwise the members go in reverse
// order of declaration, so the writer is destroyed before the file it writes to.
LocalAnalytics::~LocalAnalytics() {
    // No log lines here: this may run while the process tears its statics down.
    if (writer_) writer_->Close();
}

std::chrono::system_clock::time_point LocalAnalytics::Now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

std::string LocalAnalytics::FormatTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. For -250
    // ms, seconds 0 and millis -250 become -1 and 750, printed as 1969-12-31T23:59:59.750Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

void LocalAnalytics::Start(std::string_view appId, std::string_view channelId) {
    std::lock_guard guard(lock_);
    if (writer_) return;  // started already: once per run of the app
    appId_ = appId;
    channelId_ = channelId;
    std::string dataDir = options_.dataDir;
    if (dataDir.empty() && eng::Engine::Current()) dataDir = eng::Engine::Current()->dataDir();
    deviceId_ = LoadOrCreateDeviceId(dataDir);
    EventSink* sink = options_.sink;
    if (!sink && !dataDir.empty()) {
        filePath_ = dataDir + "/" + kAnalyticsFile;
        file_ = std::make_unique<EventFile>(filePath_, options_.fileSizeCap, options_.freeSpace);
        sink = file_.get();
    }
    // With no writer made, a later Start passes the check at the top and can try again.
    if (!sink) return;  // nowhere to keep events: they are counted only
    writer_ = MakeEventWriter(options_.writer, *sink, options_.queueCapacity);
    // The reported totals belong to one writer and file, so a Start after End begins them afresh.
    waiting_ = 0;
    failuresReported_ = 0;
    dropsReported_ = 0;
    tornReported_ = 0;
    roomLossesReported_ = 0;
    saidShortOfRoom_ = false;
}

void LocalAnalytics::CustomEvent(std::string_view eventId, const EventParams* params) {
    std::lock_guard guard(lock_);
    if (!writer_) {
        ++notKept_;
        return;
    }
    const auto now = Now();
    nlohmann::ordered_json line;
    line["time"] = FormatTime(now);
    line["deviceId"] = deviceId_;
    line["eventId"] = eventId;
    // An explicit object, since an untouched value would be written as null. The reference points
    // into `line`, whose ordered members sit in a vector: adding another key to `line` while `map`
    // is in use could leave it dangling.
    auto& map = line["params"] = nlohmann::ordered_json::object();
    if (params)
        for (const auto& [key, value] : *params) map[key] = value;
    // Texts that are not valid UTF-8 are written with replacement characters, not refused.
    writer_->Submit(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Only the first event of a batch sets the age. With a batchSize of 32, the 32nd event asks
    // for the flush, the count returns to 0 and the next event sets the time again.
    if (waiting_++ == 0) oldestWaiting_ = now;
    if (waiting_ >= options_.batchSize) Flush();
}

void LocalAnalytics::Flush() {
    // CustomEvent and Pump call this with the lock already held, which is why the mutex is
    // recursive.
    std::lock_guard guard(lock_);
    if (!writer_) return;
    writer_->RequestFlush();
    waiting_ = 0;
}

void LocalAnalytics::Pump() {
    std::lock_guard guard(lock_);
    if (!writer_) return;
    // Asked for before the writer's own Pump, so that a pumped writer writes the overdue batch in
    // this same step.
    if (waiting_ > 0 && Now() - oldestWaiting_ >= options_.maxBatchDelay) Flush();
    writer_->Pump();
    ReportWriterProblems();
}

void LocalAnalytics::End() {
    std::lock_guard guard(lock_);
    if (!writer_) return;
    // Closing first lets losses in the last batch enter the report. The counts are copied while
    // the writer exists, and the writer goes before the file, because its sink must outlive it.
    writer_->Close();
    ReportWriterProblems();
    lastStats_ = writer_->stats();
    writer_.reset();
    file_.reset();
}

EventWriterStats LocalAnalytics::writerStats() const {
    std::lock_guard guard(lock_);
    return writer_ ? writer_->stats() : lastStats_;
}

// Needs a writer and the lock held. Totals only grow, so each message gives the difference: 5
// dropped with 3 already reported logs 2.
void LocalAnalytics::ReportWriterProblems() {
    const uint64_t dropped = writer_->stats().dropped;
    if (dropped > dropsReported_) {
        eng::Log::Warning("analytics: " + std::to_string(dropped - dropsReported_) +
                          " events dropped, the writer's queue was full");
        dropsReported_ = dropped;
    }
    // A sink given in the options has no file behind it, so only queue drops can be reported.
    if (!file_) return;
    const uint64_t failures = file_->failures();
    if (failures > failuresReported_) {
        eng::Log::Warning("analytics: " + std::to_string(failures - failuresReported_) +
                          " lines lost, could not write them to " + filePath_ + " (" +
                          std::strerror(file_->lastError()) + ")");
        failuresReported_ = failures;
    }
    const uint64_t torn = file_->tornLines();
    if (torn > tornReported_) {
        eng::Log::Warning("analytics: " + std::to_string(torn - tornReported_) +
                          " lines lost, cut off by a stopped write; kept them in " +
                          file_->tornPath());
        tornReported_ = torn;
    }
    const bool shortOfRoom = file_->shortOfRoom();
    const uint64_t roomLosses = file_->roomLosses();
    if (roomLosses > roomLossesReported_) {
        eng::Log::Warning("analytics: " + std::to_string(roomLosses - roomLossesReported_) +
                          " lines lost, not written while less than 1 MiB is free beside " +
                          filePath_ + " (the room is left to the saves)");
        roomLossesReported_ = roomLosses;
    }
    // Logged on a change of state only, not at each Pump while the disk stays full.
    if (shortOfRoom != saidShortOfRoom_) {
        eng::Log::Warning(shortOfRoom ? "analytics: stopped writing " + filePath_ +
                                            ", less than 1 MiB is free on its disk"
                                      : "analytics: writing " + filePath_ + " again");
        saidShortOfRoom_ = shortOfRoom;
    }
}

}  // namespace spinhole::sdk
