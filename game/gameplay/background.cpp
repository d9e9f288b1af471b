#include "game/gameplay/background.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/foundation/game_events.h"

namespace spinhole {

void Background::Awake() {
    if (auto* renderer = GetComponent<eng::MeshRenderer>()) backgroundMat = &renderer->material();
}

void Background::Start() {
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::AddLevel,
                                         GameEventHandler(this, &Background::RandomColor));
}

void Background::InitRandomList() {
    canRandomList = colorList;
}

eng::Color Background::GetRandomColor() {
    if (canRandomList.empty()) InitRandomList();
    if (canRandomList.empty()) {
        // A scene without colours: keep the current one rather than fail.
        eng::Log::Warning("Background has no colours");
        return backgroundMat ? backgroundMat->GetColor("ColorCustom") : eng::Color::White();
    }
    // The last colour of the remaining list is drawn only when it is the only one left.
    const int last = static_cast<int>(canRandomList.size()) - 1;
    const int index = last == 0 ? 0 : eng::Random::Range(0, last);
    eng::Color color = canRandomList[static_cast<size_t>(index)];
    canRandomList.erase(canRandomList.begin() + index);
    return color;
}

void Background::RandomColor() {
    colorTween.Kill();
    eng::Color target = GetRandomColor();
    if (!backgroundMat) return;
    colorTween =
        eng::Tweens::MaterialColor(this, backgroundMat, "ColorCustom", target, fadeDuration);
}

void Background::OnDestroy() {
    colorTween.Kill();
}

}  // namespace spinhole
