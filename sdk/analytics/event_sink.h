#pragma once
// Where the analytics writer puts its batches: one call per batch, on the writer's own
// thread (or from the main loop where there are no threads). The file with rotation is the
// real one; tests put in sinks that record or hold a batch back.

#include <string>
#include <vector>

namespace spinhole::sdk {

class EventSink {
public:
    virtual ~EventSink() = default;
    // Appends whole lines (without their line ends), in order.
    virtual void Append(const std::vector<std::string>& lines) = 0;
};

}  // namespace spinhole::sdk
