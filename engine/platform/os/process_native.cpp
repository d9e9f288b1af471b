/*
 * Answers the questions about processes in native builds from getpid, /proc and signal 0, keeping
 * no state between calls.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/os/process.h"

namespace eng::os {

long CurrentProcessId() {
    return static_cast<long>(::getpid());
}

std::string CopyId() {
    return std::to_string(::getpid());
}

unsigned long long ProcessStartTime(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const size_t close = line.rfind(')');  // the command name may hold spaces and brackets
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The text after the bracket begins at field 3; the start time is field 22, so the twentieth
    // word read.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

bool ProcessIsGone(long pid) {
    // Signal 0 delivers nothing and only tests the pid. A refusal (EPERM) means the process
    // exists, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool HeldByLiveCopy(const std::string&) {
    return false;
}

}  // namespace eng::os
