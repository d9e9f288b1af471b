#pragma once
// Presses of a screen's handlers from outside its own buttons (scripted input and the bot in
// the simulator), made between frames. A press observer (a run's recording) hears each one;
// presses through the buttons come from the finger and are recorded as touches instead.

#include <functional>
#include <string_view>

namespace spinhole {

// Runs `handler` of the open screen `screen`; false when the screen is not open or has no such
// handler.
bool PressOpenScreen(std::string_view screen, std::string_view handler);

using ScreenPressObserver = std::function<void(std::string_view screen, std::string_view handler)>;
// Null: nobody listens.
void SetScreenPressObserver(ScreenPressObserver observer);

}  // namespace spinhole
