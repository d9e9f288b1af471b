/*
 * Keeps the settings that ad SDKs start from and turns times and option texts into values they can
 * use. One options record per network and one focus flag live in function-local statics, made on
 * first use and read without a lock. The getter hands out a copy, so a later change does not reach
 * options already taken.
 */
#include "sdk/ad_common/stand_in_options.h"

#include <charconv>
#include <cmath>

namespace sdk {
namespace {

StandInOptions& Slot(AdNetwork network) {
    static StandInOptions a;
    static StandInOptions b;
    return network == AdNetwork::A ? a : b;
}

bool& Focus() {
    static bool focused = true;
    return focused;
}

}  // namespace

// Rounds up, so a wait is not cut short: with the default frame of 1/120 s, 10 ms are 1.2 frames
// and give 2. Zero or a negative time gives 1.
int StandInOptions::FramesFor(int milliseconds) const {
    const double frames = std::ceil(milliseconds / 1000.0 / static_cast<double>(frameSeconds));
    return frames < 1.0 ? 1 : static_cast<int>(frames);
}

bool ParseVideoOutcome(std::string_view text, StandInOptions& out, std::string& error) {
    constexpr std::string_view kLoadError = "load-error:";
    if (text == "success") {
        out.outcome = VideoOutcome::Success;
    } else if (text == "fail") {
        out.outcome = VideoOutcome::Fail;
    } else if (text == "close-early") {
        out.outcome = VideoOutcome::CloseEarly;
    } else if (text.starts_with(kLoadError)) {
        const std::string_view digits = text.substr(kLoadError.size());
        int code = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        // The whole rest must be a number that fits an int: "20001" passes, while an empty rest,
        // "5x" (parsing stops at the x) or an overflow is refused before `out` is touched.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
            error = "load-error takes a whole-number code, as in load-error:20001";
            return false;
        }
        out.outcome = VideoOutcome::LoadError;
        out.loadErrorCode = code;
    } else {
        error = "an ad outcome is success, fail, close-early or load-error:CODE";
        return false;
    }
    return true;
}

void SetStandInOptions(AdNetwork network, const StandInOptions& options) {
    Slot(network) = options;
}

StandInOptions GetStandInOptions(AdNetwork network) {
    return Slot(network);
}

void ResetStandInOptions() {
    Slot(AdNetwork::A) = {};
    Slot(AdNetwork::B) = {};
}

void SetHostFocus(bool focused) {
    Focus() = focused;
}

bool HostFocused() {
    return Focus();
}

}  // namespace sdk
