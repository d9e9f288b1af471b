#pragma once
// Hands analytics lines from the main thread to the disk without the main thread ever waiting
// on it. Lines go into a bounded queue; when the queue is full a line is dropped and counted,
// never waited for. A flush request hands everything queued so far to the sink as one batch,
// followed by a {"dropped":N} line when lines were dropped since the batch before.
//
// The sink runs as jobs of a background worker (engine/platform/os/background_worker.h), one
// batch job at a time:
// - the build's worker (natively a thread of its own; the queue's lock is held for one append
//   or for the swap that takes a batch, never while the sink writes; the browser build has no
//   threads and pumps it);
// - pumped, in every build: the main loop's Pump writes a requested batch.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/analytics/event_sink.h"

namespace spinhole::sdk {

struct EventWriterStats {
    uint64_t accepted = 0;  // lines taken into the queue
    uint64_t dropped = 0;   // lines refused because the queue was full
    uint64_t written = 0;   // lines handed to the sink
};

class EventWriter {
public:
    virtual ~EventWriter() = default;
    // Queues one line; false when the queue is full and the line was dropped. Never waits.
    virtual bool Submit(std::string line) = 0;
    // Asks for everything queued so far to be written soon. Never waits.
    virtual void RequestFlush() = 0;
    // The main loop's step: a pumped writer writes a requested batch here.
    virtual void Pump() = 0;
    // Writes everything still queued and stops; later lines are dropped. May wait for the
    // disk: called when the app ends.
    virtual void Close() = 0;
    virtual EventWriterStats stats() const = 0;
};

enum class EventWriterKind { Background, Pumped };

// `sink` must outlive the writer; `capacity` is the most lines the queue holds.
std::unique_ptr<EventWriter> MakeEventWriter(EventWriterKind kind, EventSink& sink,
                                             size_t capacity);

}  // namespace spinhole::sdk
