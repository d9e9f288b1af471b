/*
 * Shows a short floating text and retires it when its clip stops. Both Init methods place the
 * item, set its text and call PlayAnim, which arms watchingAnim_; Update then polls
 * CheckAnimPlayEnd until OnAnimEnd gives the object back.
 */
#include "game/gameplay/add_score_item.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/multiple_hit_const.h"

namespace spinhole {

void AddScoreItem::InitScore(int32_t score, const glm::vec3& pos) {
    SetPos(pos, 6.0f);
    SetText(fmt::format("+{0}", score));
    PlayAnim();
}

void AddScoreItem::InitMultipleHit(int32_t hitCount, const glm::vec3& pos) {
    SetPos(pos, 5.0f);
    SetText(MultipleHitConst::GetHitText(hitCount));
    PlayAnim();
}

void AddScoreItem::SetText(std::string_view t) {
    if (eng::IsLive(scoreText)) scoreText->text.assign(t);
}

void AddScoreItem::SetPos(const glm::vec3& pos, float height) {
    transform()->SetPosition({pos.x, height, pos.z});
}

void AddScoreItem::PlayAnim() {
    // Puts the text back at its local origin, since a reused item may still hold an offset.
    if (eng::IsLive(scoreText)) scoreText->transform()->SetLocalPosition(glm::vec3(0.0f));
    if (eng::IsLive(anim)) anim->Play();
    watchingAnim_ = true;
    CheckAnimPlayEnd();
}

void AddScoreItem::Update() {
    if (watchingAnim_) CheckAnimPlayEnd();
}

void AddScoreItem::OnDisable() {
    // Stops the watch when the item is disabled early, so a later Update can't return it.
    watchingAnim_ = false;
}

bool AddScoreItem::CheckAnimPlayEnd() {
    // A template without its animation ends at once rather than staying on screen for ever.
    if (eng::IsLive(anim) && anim->IsPlaying(kClipName)) return false;
    // Cleared before OnAnimEnd so the item is handed back once per play.
    watchingAnim_ = false;
    OnAnimEnd();
    return true;
}

void AddScoreItem::OnAnimEnd() {
    if (GameObjectPoolMgr::HasInstance())
        GameObjectPoolMgr::instance()->PutGameObject(kPoolName, gameObject());
    else
        eng::Engine::Get().Destroy(gameObject());
}

}  // namespace spinhole
