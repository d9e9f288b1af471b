#pragma once
// The start scene's own component: at creation it sets the frame rate to the display's
// refresh rate; when it starts it opens the main menu, shows the title, plays the menu music
// and from then on hides the title while the skin screen shows its preview balls. It never
// unsubscribes (the bus goes with the scene).

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace spinhole {

class StartScene : public eng::Component {
public:
    static constexpr const char* kMenuMusic = "Music/BG2";

    // Set in the scene: the game's title shown over the main menu.
    eng::Ref<eng::GameObject> titleGo;

    void Awake() override;
    void Start() override;

private:
    void OnShowSkinBall();
    void OnHideSkinBall();
    void SetTitleActive(bool active);
};

}  // namespace spinhole
