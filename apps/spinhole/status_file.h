#pragma once
// `spinhole --status-file PATH`: the game's status (game/screens/game_status.h) kept in a
// file for end-to-end tests that drive the window from outside. The file is replaced whole
// (written beside it, then renamed over it) whenever the status changes, so a reader never
// sees half of one.

#include <cstdint>
#include <string>

namespace eng {
class Engine;
namespace platform {
struct Letterbox;
}
}  // namespace eng

namespace spinhole {
namespace replay {
class ReplayViewer;
}

namespace app {

class StatusFile {
public:
    // An empty path writes nothing.
    StatusFile(std::string path, uint64_t seed) : path_(std::move(path)), seed_(seed) {}

    // After a frame is shown: rewrites the file when the status differs from the last one
    // written. A failed write is logged once and tried again at the next change.
    void Update(eng::Engine& engine, const eng::platform::Letterbox& box,
                const replay::ReplayViewer* viewer = nullptr);

private:
    std::string path_;
    uint64_t seed_;
    std::string last_;
    bool failed_ = false;
};

}  // namespace app
}  // namespace spinhole
