/*
 * With a path set, builds the game's status as JSON text on each call, compares it with the last
 * text that reached the file, and replaces the file only when they differ.
 */
#include "apps/spinhole/status_file.h"

#ifdef SPINHOLE_HAS_WINDOW
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/letterbox.h"
#include "game/screens/game_status.h"

namespace spinhole::app {

void StatusFile::Update(eng::Engine& engine, const eng::platform::Letterbox& box,
                        const replay::ReplayViewer* viewer) {
    if (path_.empty()) return;
    StatusView view;
    // The lambda holds box by reference, so view must not outlive this call.
    view.fromScreen = [&box](glm::vec2 p) { return box.ReferenceToWindow(p); };
    view.size = glm::vec2(box.window);
    view.frontEnd = "window";
    view.seed = seed_;
    std::string text = BuildGameStatus(engine, view, viewer).dump();
    if (text == last_) return;
    // Read many times a second by a test: no flush to the disk, only a whole file each time.
    const std::string temporary = path_ + ".tmp";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        // A failed open or write leaves the stream failed, so this one test catches both.
        if (!out.flush()) error = std::make_error_code(std::errc::io_error);
    }
    if (!error) std::filesystem::rename(temporary, path_, error);
    if (error) {
        if (!failed_)
            eng::Log::Warning("the status file " + path_ +
                              " cannot be written: " + error.message());
        failed_ = true;
        // last_ still holds the older text, so the next call tries again even when the status
        // stays the same.
        return;
    }
    failed_ = false;
    last_ = std::move(text);
}

}  // namespace spinhole::app

#endif
