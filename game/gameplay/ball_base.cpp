#include "game/gameplay/ball_base.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/game_utils.h"

namespace spinhole {

namespace {
constexpr float kMaxBallScale = 3.0f;
// Barriers farther out are larger: the drawn size is multiplied by height times this.
constexpr float kBarrierScalePerHeight = 0.09f;
constexpr float kGrowInSeconds = 1.0f;
}  // namespace

void BallBase::Awake() {
    auto* renderer = GetComponent<eng::MeshRenderer>();
    if (!renderer) renderer = GetComponentInChildren<eng::MeshRenderer>(true);
    meshRenderer = renderer;
}

void BallBase::Start() {
    // A spawned ball has already run Init; running it again would draw a second size and restart
    // the grow-in.
    if (hasInit) return;
    // Placed by hand: the scene gave the position and the id.
    TransformToRotationHeight();
    Init(ballId);
}

void BallBase::OnDestroy() {
    scaleTween.Kill();
}

void BallBase::Init(const std::string& id) {
    if (id.empty()) return;
    ballId = id;
    // An id without a row leaves ballConfig null: the size is then 1 and ItemDead destroys the
    // object instead of pooling it.
    ballConfig = CSVManager::instance().GetCSVLine<TBallConfig>("BallConfig", id);
    isDead = false;
    hasInit = true;
    RandomScale();
    OnInit();
}

void BallBase::InitPos(float r, float h) {
    rotation = r;
    height = h;
    RefreshView();
}

void BallBase::RefreshView() {
    // Compared as bits: a NaN rotation is worked out (to NaN) each time, as before.
    if (!(rotation == viewRotation_) || std::signbit(rotation) != std::signbit(viewRotation_)) {
        viewRotation_ = rotation;
        viewDirection_ = GameUtils::DirectionOfRotation(rotation);
    }
    transform()->SetPosition({height * viewDirection_.x, 0.0f, height * viewDirection_.y});
}

void BallBase::TransformToRotationHeight() {
    const RotationHeight rh = GameUtils::GetRotationAndHeightByPos(transform()->position());
    rotation = rh.rotation;
    height = rh.height;
    RefreshView();
}

void BallBase::RefreshEmissionColor(const eng::Color& c) {
    if (eng::MeshRenderer* renderer = meshRenderer.get())
        renderer->material().SetColor("_EmissionColor", c);
}

void BallBase::RandomScale() {
    float size = 1.0f;
    if (ballConfig && ballConfig->scale_min != 0.0f && ballConfig->scale_max != 0.0f) {
        float s = eng::Random::Range(ballConfig->scale_min, ballConfig->scale_max);
        // A barrier drawn at 1.5 becomes 1.5 x 10 x 0.09 = 1.35 at height 10; at height 30 it
        // would be 4.05 and is cut to 3.
        if (ballId.starts_with("barrier")) s *= height * kBarrierScalePerHeight;
        size = std::min(s, kMaxBallScale);
    }
    setBallScale(size);
}

void BallBase::setBallScale(float size) {
    scaleEndNum = size;
    transform()->SetLocalScale(glm::vec3(0.0f));
    // The running grow-in reports its kill (clearing the handle) before the new one starts,
    // so the callbacks below always belong to the handle in scaleTween.
    scaleTween.Kill();
    scaleTween = eng::Tweens::Scale(transform(), size, kGrowInSeconds);
    scaleTween
        .OnComplete([this] {
            // Cleared before the hook, so a grow-in started inside OnBallScaleEnd keeps its new
            // handle.
            scaleTween.Reset();
            scaleEnd = true;
            OnBallScaleEnd();
        })
        .OnKill([this] { scaleTween.Reset(); });
}

void BallBase::ItemDead(bool destroySelf, bool forceDestroy) {
    // Stops a second ordinary call from handing the same object back twice; a forced call passes
    // even when the ball is dead.
    if (isDead && !forceDestroy) return;
    isDead = true;
    if (!destroySelf) return;
    eng::GameObject* go = gameObject();
    if (ballId.empty() || !ballConfig) {
        eng::Engine::Get().Destroy(go);
        return;
    }
    if (BallManager::HasInstance())
        BallManager::instance()->PutBallGameObject(ballConfig->prefab_name, go);
    else if (GameObjectPoolMgr::HasInstance())
        GameObjectPoolMgr::instance()->PutGameObject(ballConfig->prefab_name, go);
    else
        eng::Engine::Get().Destroy(go);
}

}  // namespace spinhole
