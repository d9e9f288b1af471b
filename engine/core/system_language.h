#pragma once
// The language the player's system prefers, as the host read it at start (engine/platform
// does the reading: the locale variables natively, navigator.languages in the browser). A
// language tag such as "zh-CN" or "en_US.UTF-8"; empty when the system names none (unset,
// "C" or "POSIX"), and in hosts that never read one (tests, the headless simulator).
// Process-wide, main thread.

#include <string>

namespace eng {

void SetSystemLanguage(std::string tag);
const std::string& SystemLanguage();

}  // namespace eng
