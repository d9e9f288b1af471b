#pragma once
// What the game does when the app loses the player's attention. The window layer calls
// these (they include no platform header):
//
// - Focus lost, or the app sent to the background, while a run is in play and not paused:
//   the run pauses exactly as the pause button does (PauseGame, then "UIStop"). Getting the
//   focus back resumes nothing: the player resumes from the pause screen.
// - Focus lost or the app sent to the background: the analytics events waiting are written.
// - While the app is in the background the music is silent (its voice muted, a running
//   fade stopped); it plays on at full volume when the app comes back.

namespace spinhole {

void OnAppFocusChanged(bool focused);
void OnAppBackgroundChanged(bool inBackground);

}  // namespace spinhole
