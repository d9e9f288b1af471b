/*
 * Runs each copy of the game in a forked child, which builds an engine on the shared folder and
 * obeys commands from one pipe, answering on another. For every line the child executes the
 * command and then writes its live records as one line of JSON. The parent must read one answer
 * per command, or later answers fall out of step. Closing the command pipe ends the child's loop,
 * and the destructor relies on this before it waits.
 */
#include "tests/game/progress/game_copy.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/platform/os/native_file_locks.h"
#include "game/foundation/csv_manager.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"

namespace spinhole::testing {
namespace {

// Before "load" there are no managers, and the answer is a null player, an empty "ads" and an
// empty "unlocked".
Json Describe() {
    Json answer;
    answer["player"] = PlayerManager::HasInstance()
                           ? json_record::RecordToJson(PlayerManager::instance()->playerData())
                           : Json();
    answer["ads"] = Json::object();
    answer["unlocked"] = Json::array();
    if (ShopManager::HasInstance()) {
        for (const char* id : {"1", "2", "3"}) {
            const ShopBallData& entry = ShopManager::instance()->GetShopBallData(id);
            answer["ads"][id] = entry.watchAdTimes;
            if (entry.isUnlock) answer["unlocked"].push_back(id);
        }
    }
    return answer;
}

// A verb that matches no branch does nothing and is still answered, which is how "show" works. The
// branches other than "load" use the managers, so "load" must come first.
void Execute(eng::Engine& engine, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "load") {
        engine.CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
        engine.CreateGameObject("ShopManager")->AddComponent<ShopManager>();
    } else if (verb == "run") {
        int32_t score = 0, round = 0, level = 0;
        float height = 0;
        words >> score >> round >> level >> height;
        PlayerManager::instance()->RecordHighScore(score, round, level, height);
    } else if (verb == "runs") {
        int count = 0, base = 0;
        words >> count >> base;
        // Each run is recorded separately: "runs 40 3000" scores 3000 to 3039.
        for (int i = 0; i < count; ++i)
            PlayerManager::instance()->RecordHighScore(base + i, 1, 1, 0.0f);
    } else if (verb == "skin") {
        std::string id;
        words >> id;
        PlayerManager::instance()->SelectBallSkin(id);
    } else if (verb == "ad" || verb == "ads") {
        int count = 1;
        // The count stands before the id, as in "ads 15 3"; "ad 2" has no count and keeps the 1.
        if (verb == "ads") words >> count;
        std::string id;
        words >> id;
        for (int i = 0; i < count; ++i) ShopManager::instance()->AddWatchAdTimes(id);
    } else if (verb == "unlock") {
        std::string id;
        words >> id;
        ShopManager::instance()->SetBallUnlock(id, true);
    }
}

// Must not return, or the child would carry on as a second test runner. The inner block destroys
// the engine first, because _exit does not unwind the stack.
[[noreturn]] void RunCopy(const std::string& folder, int in, int out) {
    eng::os::InstallNativeFileLocks();
    {
        eng::EngineOptions options;
        options.dataDir = folder;
        eng::Engine engine(std::move(options));
        engine.assets().RegisterText(
            "Config/ShopConfig",
            std::string("id,name,materialName,trailPrefab,imgPath,unlockType,unlockParam,"
                        "watchAdTimeUnlock,frameColor,selectImgColor\nstring\ndesc\n") +
                kCopyShopRows);
        std::FILE* commands = ::fdopen(in, "r");
        char* line = nullptr;
        size_t room = 0;
        // Ends when the parent's last write end of the pipe is closed.
        while (commands && ::getline(&line, &room, commands) > 0) {
            Execute(engine, line);
            const std::string answer = Describe().dump() + "\n";
            if (::write(out, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
                break;
        }
    }
    ::_exit(0);
}

// The pipe ends this process holds for copies started earlier: a later copy closes its
// inherited ones, or an earlier copy would never see its commands end.
std::vector<int>& ParentEnds() {
    static std::vector<int> ends;
    return ends;
}

}  // namespace

GameCopy::GameCopy(const std::string& folder) {
    int down[2], up[2];
    // On failure the members stay at -1, so the destructor neither closes nor waits.
    if (::pipe(down) != 0 || ::pipe(up) != 0) {
        ADD_FAILURE() << "no pipes for a copy of the game";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        for (const int end : ParentEnds()) ::close(end);
        ::close(down[1]);
        ::close(up[0]);
        RunCopy(folder, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    toCopy_ = down[1];
    fromCopy_ = up[0];
    ParentEnds().push_back(toCopy_);
    ParentEnds().push_back(fromCopy_);
}

GameCopy::~GameCopy() {
    auto& ends = ParentEnds();
    // Forgotten before they are closed: the system hands the same numbers out again, and a stale
    // entry would make a later child close its own new pipe.
    std::erase_if(ends, [this](int end) { return end == toCopy_ || end == fromCopy_; });
    // Closing comes before waitpid, since the child exits only once its commands end; the other
    // order would wait forever.
    if (toCopy_ >= 0) ::close(toCopy_);
    if (fromCopy_ >= 0) ::close(fromCopy_);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
}

void GameCopy::Send(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(toCopy_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        ADD_FAILURE() << "a copy of the game stopped listening";
}

// Reads byte by byte so as to take nothing beyond this answer's newline. If the child has gone,
// the line is empty or cut short, fails to parse and is reported as a test failure.
Json GameCopy::Answer() {
    std::string line;
    char c = 0;
    while (::read(fromCopy_, &c, 1) == 1 && c != '\n') line += c;
    Json answer = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded()) ADD_FAILURE() << "a copy of the game gave no answer";
    return answer;
}

}  // namespace spinhole::testing
