#pragma once
// The analytics device id: 32 random hexadecimal digits, made once and kept in the data
// folder ("analytics-device-id.txt") so that every run of this installation reports the same
// id. It comes from the system's entropy, never from the game's seeded random source, so
// making it changes no run.

#include <string>

namespace spinhole::sdk {

inline constexpr const char* kDeviceIdFile = "analytics-device-id.txt";

// Reads the id kept in `dataDir`, or makes and keeps a new one. A file that holds no valid id
// is moved aside to "<name>.bad" with a warning. Without a folder the id lives in memory.
std::string LoadOrCreateDeviceId(const std::string& dataDir);

bool IsValidDeviceId(const std::string& id);

}  // namespace spinhole::sdk
