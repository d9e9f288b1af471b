/*
 * Keeps two parallel lists gathered in Start, the child objects to show and slide and their
 * BallSkin components to dress, both addressed by index. Three bus events then drive them.
 * lastBallSkinId carries the skin from one selection to the next, so that the ball leaving the
 * centre wears what was shown there.
 */
#include "game/progress/ball_skin_content.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/progress/ball_skin.h"
#include "game/progress/player_manager.h"

namespace spinhole {
namespace {

// Without a player manager, the skin of a default-constructed PlayerData stands in.
std::string PlayerSkinId() {
    return PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().ballId
                                        : PlayerData{}.ballId;
}

}  // namespace

void BallSkinContent::Start() {
    lastBallSkinId = PlayerSkinId();
    childTransform.clear();
    for (eng::Transform* child : transform()->children())
        childTransform.emplace_back(child->gameObject());
    std::vector<BallSkin*> found;
    // Inactive objects are included so that a preview ball already hidden in the scene still gets
    // its entry and the indices stay paired with childTransform.
    gameObject()->GetComponentsInChildren(found, /*includeInactive=*/true);
    ballSkins.assign(found.begin(), found.end());
    SetChildrenActive(false);
    if (!GameEvents::HasInstance()) return;
    GameEvents& events = *GameEvents::instance();
    events.AddEvent(GameEventType::ShowSkinBall, {this, &BallSkinContent::OnShowSkinBall});
    events.AddEvent(GameEventType::HideSkinBall, {this, &BallSkinContent::OnHideSkinBall});
    events.AddEvent(GameEventType::SelectSkin, {this, &BallSkinContent::OnSelectSkin});
}

void BallSkinContent::OnShowSkinBall() {
    SetChildrenActive(true);
    ApplySkin(0, PlayerSkinId());
}

void BallSkinContent::OnHideSkinBall() {
    SetChildrenActive(false);
}

void BallSkinContent::OnSelectSkin(const GameEventPayload& payload) {
    if (childTransform.size() < 2) {
        eng::Log::Warning("主页预制的球少于 2 个球");
        return;
    }
    const std::string& skinId = PayloadText(payload, 0);
    // Uses lastBallSkinId before it is overwritten below. Example: with "1" last and "3" touched,
    // ball 0 gets "1" and ball 1 gets "3"; touching "2" next puts "3" on ball 0.
    ApplySkin(0, lastBallSkinId);
    ApplySkin(1, skinId);
    lastBallSkinId = skinId;
    for (size_t i = 0; i < childTransform.size(); ++i) {
        eng::GameObject* child = childTransform[i].get();
        if (!child) continue;
        eng::Transform* t = child->transform();
        glm::vec3 p = t->localPosition();
        // Each ball starts at i x 2.67 and slides one spacing left: ball 0 goes from 0 to -2.67,
        // ball 1 from 2.67 to 0.
        p.x = static_cast<float>(i) * kBallSpacing;
        t->SetLocalPosition(p);
        // A quick second selection can arrive during a slide; the old tween would pull against the
        // new one on the same transform.
        eng::Tweens::Kill(static_cast<const void*>(t));
        child->SetActive(true);
        auto slide = eng::Tweens::LocalMoveX(t, (static_cast<float>(i) - 1.0f) * kBallSpacing,
                                             kSlideSeconds);
        // Only the touched skin stays in view: the one it replaced leaves with its slide.
        if (i != 1)
            slide.OnComplete([ball = eng::Ref<eng::GameObject>(child)] {
                if (eng::GameObject* go = ball.get()) go->SetActive(false);
            });
    }
}

void BallSkinContent::SetChildrenActive(bool active) {
    for (const auto& child : childTransform)
        if (eng::GameObject* go = child.get()) go->SetActive(active);
}

// An index without a BallSkin, or one whose component is gone, is ignored.
void BallSkinContent::ApplySkin(size_t index, const std::string& id) {
    if (index >= ballSkins.size()) return;
    if (BallSkin* skin = ballSkins[index].get()) skin->InitSkinId(id);
}

}  // namespace spinhole
