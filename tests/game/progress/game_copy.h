#pragma once
// One copy of the game in a child process of its own: an engine on a shared data folder with
// the records' and skins' owners, the lock between copies in place, driven line by line over
// a pipe, so that a test can interleave copies step by step or let them run side by side.
//
// Commands (each answered with the copy's live records as one JSON line):
//   load                     creates the owners (they load their files)
//   run SCORE ROUND LEVEL H  one ended run
//   runs N BASE              N ended runs scoring BASE, BASE+1, ... (round and level 1)
//   skin ID                  selects a skin
//   ad ID                    one watched video for a skin
//   ads N ID                 N of them
//   unlock ID                confirms a skin
//   show                     nothing: just the answer
// The answer: {"player": the live PlayerData, "ads": {id: watchAdTimes}, "unlocked": [ids]}.

#include <string>

#include <sys/types.h>

#include "game/foundation/json_record.h"

namespace spinhole::testing {

class GameCopy {
public:
    explicit GameCopy(const std::string& folder);
    ~GameCopy();
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;

    // Send, then Answer: copies sent commands one after another run side by side.
    void Send(const std::string& command);
    Json Answer();
    Json Do(const std::string& command) {
        Send(command);
        return Answer();
    }

private:
    pid_t pid_ = -1;
    int toCopy_ = -1, fromCopy_ = -1;
};

// The skin table every copy uses: skins "1", "2" and "3".
inline constexpr const char* kCopyShopRows =
    "1,经典,M1,T1,I1,0,0,0,FFFFFF,FFFFFF\n"
    "2,烈焰,M2,T2,I2,1,300,5,FF0000,FF0000\n"
    "3,翠林,M3,T3,I3,3,5,5,00FF00,00FF00\n";

}  // namespace spinhole::testing
