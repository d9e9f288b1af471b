/*
 * Turns script text into touch spans and button presses, line by line, and carries on past bad
 * lines. Each line yields at most one entry or one error, so the callers choose: CheckInputScript
 * refuses a script with errors, while Simulator::Begin logs them and runs what parsed.
 */
#include "apps/sim/input_script.h"

#include <sstream>

#include "engine/core/float_chars.h"
#include "engine/core/printable_text.h"

namespace spinhole::sim {
namespace {

bool ParseSeconds(const std::string& word, double& out) {
    // The comparison turns away NaN as well as negative times.
    return eng::ParseFloatingText(word, out) && out >= 0;
}

}  // namespace

InputScript ParseInputScript(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        // Comments must start the line: in "touch 1 2 # hold", the "#" counts as an extra word and
        // the line is refused.
        if (!(words >> command) || command[0] == '#') continue;
        std::string a, b, extra;
        words >> a >> b;
        bool hasExtra = static_cast<bool>(words >> extra);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (command == "touch") {
            TouchSpan span{};
            // START equal to END passes but never touches, because Simulator::Step tests t < end.
            if (hasExtra || !ParseSeconds(a, span.start) || !ParseSeconds(b, span.end) ||
                span.end < span.start) {
                script.errors.push_back(where + "expected 'touch START END' with START <= END");
                continue;
            }
            script.touches.push_back(span);
        } else if (command == "press") {
            // Splits at the first dot: "A.b.c" gives screen "A" and handler "b.c".
            auto dot = a.find('.');
            double at = 0;
            if (hasExtra || dot == std::string::npos || dot == 0 || dot + 1 == a.size() ||
                !ParseSeconds(b, at)) {
                script.errors.push_back(where + "expected 'press SCREEN.HANDLER AT'");
                continue;
            }
            script.presses.push_back({a.substr(0, dot), a.substr(dot + 1), at});
        } else {
            script.errors.push_back(where + "unknown instruction '" +
                                    eng::PrintableText(command, 32) + "'");
        }
    }
    return script;
}

}  // namespace spinhole::sim
