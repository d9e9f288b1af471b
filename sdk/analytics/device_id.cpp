/*
 * Reads an id back from the data folder and checks its form, and failing that makes a new one from
 * system entropy and writes it there for the next run.
 */
#include "sdk/analytics/device_id.h"

#include <cstdio>
#include <random>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace spinhole::sdk {
namespace {

std::string NewDeviceId() {
    std::random_device entropy;
    std::string id;
    id.reserve(32);
    for (int i = 0; i < 4; ++i) {
        char word[9];
        // Zero padding keeps each word at eight digits: 0x2a gives "0000002a", so the four words
        // make the 32 digits that IsValidDeviceId demands.
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(entropy()));
        id += word;
    }
    return id;
}

}  // namespace

bool IsValidDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string LoadOrCreateDeviceId(const std::string& dataDir) {
    if (dataDir.empty()) return NewDeviceId();
    const std::string path = dataDir + "/" + kDeviceIdFile;
    const eng::FileRead read = eng::ReadFileChecked(path, eng::file_caps::kDeviceId);
    if (read.status == eng::FileRead::Status::TooLarge) {
        eng::Log::Warning("analytics: device id file " + path + " is " + read.error +
                          "; a new id is made");
        eng::RenameFile(path, path + ".bad");
    } else if (read.status == eng::FileRead::Status::Ok) {
        std::string id = read.text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (IsValidDeviceId(id)) return id;
        eng::Log::Warning("analytics: device id file unreadable, a new id is made: " + path);
        // Renamed before the write below, which goes to the same path and would replace the
        // rejected content.
        eng::RenameFile(path, path + ".bad");
    }
    // A read status other than Ok and TooLarge lands here with no rename.
    std::string id = NewDeviceId();
    eng::WriteTextFileAtomic(path, id + "\n");
    return id;
}

}  // namespace spinhole::sdk
