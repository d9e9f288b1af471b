/*
 * Turns the screens that are open into at most one button press per frame. The continue offer is
 * looked at first, then the table of simple screens in order, and the first one found open takes
 * the frame. All of them share one dwell timer, so moving to another screen starts the wait again.
 */
#include "apps/sim/screen_presser.h"

#include "engine/core/engine.h"
#include "game/screens/screen_press.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_resurrection.h"

namespace spinhole::sim {
namespace {

constexpr const char* kOffer = "UIResurrection";

}  // namespace

// Compares addresses, not text, so a caller must pass the same constant in each frame. A true
// answer clears the timer: a screen first seen at 10.0 is pressed at 10.75 and, if it stays open,
// waits a full dwell again.
bool ScreenPresser::Dwelled(const char* name, double now) {
    if (waitingScreen_ != name) {
        waitingScreen_ = name;
        openSince_ = now;
        return false;
    }
    if (now - openSince_ < kDwellSeconds) return false;
    waitingScreen_ = nullptr;
    return true;
}

void ScreenPresser::PressContinueOffer(UIBase& offer, double now) {
    auto* resurrection = dynamic_cast<UIResurrection*>(&offer);
    // While a video is on its way the buttons are inert: wait, and start the dwell again
    // once they are usable.
    if (resurrection && !resurrection->canTouch) {
        waitingScreen_ = nullptr;
        return;
    }
    if (!Dwelled(kOffer, now)) return;
    // Offers are told apart by object: a new one gets the video press, and the same one still open
    // after another dwell is declined.
    if (triedOffer_.get() != &offer) {
        triedOffer_ = &offer;
        PressOpenScreen(kOffer, "OnBtnAdRelifeClick");
    } else {
        PressOpenScreen(kOffer, "OnBtnCancelClick");  // the video failed: decline
    }
}

void ScreenPresser::Press(eng::Engine& engine) {
    struct Simple {
        const char* screen;
        const char* handler;
    };
    static constexpr Simple kPresses[] = {
        {"UIMain", "OnBtnPlayClick"},
        {"UIGameOver", "OnRestartBtnClick"},
    };
    if (!UIManager::HasInstance()) return;
    const double now = engine.time().time;
    if (UIBase* offer = UIManager::instance()->GetOpenUI(kOffer)) {
        PressContinueOffer(*offer, now);
        return;
    }
    for (const Simple& press : kPresses) {
        UIBase* open = UIManager::instance()->GetOpenUI(press.screen);
        if (!open) continue;
        if (Dwelled(press.screen, now)) PressOpenScreen(press.screen, press.handler);
        return;
    }
    // Without a known screen the wait is forgotten, so the same screen opening later dwells from
    // zero.
    waitingScreen_ = nullptr;
}

}  // namespace spinhole::sim
