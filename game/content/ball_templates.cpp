#include "game/content/ball_templates.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/looks.h"
#include "game/foundation/game_layers.h"
#include "game/gameplay/barrier_ball_and_box.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/prop_burst_item.h"
#include "game/gameplay/score_ball.h"
#include "game/gameplay/trigger_event.h"

namespace spinhole {
namespace {

using eng::Color;
using eng::GameObject;
using eng::MeshKind;

// ---- Looks ----

// Field balls start without glow; the reward power-up lights score balls and barriers.
const Color kNoGlow = {0, 0, 0, 0};
// Deadly parts: dark blocks (the tutorial calls them black) edged in a glowing warning red,
// so that they read at a glance.
const Color kDeadlyRed = {0.16f, 0.03f, 0.03f, 1};
const Color kDeadlyRim = {1.0f, 0.2f, 0.04f, 1};
const Color kBreakableWhite = {0.95f, 0.95f, 1.0f, 1};

eng::MeshRenderer* AddMesh(GameObject& go, MeshKind kind, const glm::vec3& size,
                           const eng::Material& look) {
    auto* mesh = go.AddComponent<eng::MeshRenderer>(eng::MeshDesc{kind, size});
    mesh->SetSharedMaterial(look);
    return mesh;
}

int Layer(std::string_view name) {
    return GameLayer(name);
}

// ---- Score balls ----

struct ScoreBallKind {
    std::string_view prefab;
    Color color;
    float glint;  // size of the sparkle on it; 0: none
};

constexpr std::string_view kPropIconsPicture = "Texture/Prop/PropIcons";
constexpr float kPropIconCells = 8.0f;
constexpr int kGlintCell = 7;

// A picture of the icon strip over a ball, upright on the screen whatever the ball's turn,
// after the other see-through things so that all of them draw together.
eng::SpriteRenderer* AddStripSprite(GameObject& root, std::string_view name, int cell, glm::vec3 at,
                                    float size, Color color) {
    GameObject* go = root.engine().CreateGameObject(std::string(name), root.transform());
    go->transform()->SetLocalPosition(at);
    auto* sprite = go->AddComponent<eng::SpriteRenderer>();
    sprite->SetPicture(kPropIconsPicture);
    sprite->uvRect = {static_cast<float>(cell) / kPropIconCells, 0.0f, 1.0f / kPropIconCells, 1.0f};
    sprite->faceCamera = true;
    sprite->size = glm::vec2(size);
    sprite->color = color;
    sprite->sortingOrder = 10;
    return sprite;
}

constexpr float kScoreBallRadius = 0.5f;

void BuildScoreBall(GameObject& root, const ScoreBallKind& kind) {
    root.SetLayer(Layer("ScoreBall"));
    root.AddComponent<eng::SphereCollider>(kScoreBallRadius);
    AddMesh(root, MeshKind::Sphere, glm::vec3(2 * kScoreBallRadius), LitLook(kind.color, kNoGlow));
    // A sparkle where the light catches it, larger on the richer kinds.
    if (kind.glint > 0.0f)
        AddStripSprite(root, "Glint", kGlintCell, {-0.18f, 0.7f, 0.2f}, kind.glint,
                       {1.0f, 1.0f, 1.0f, 0.9f});
    root.AddComponent<ScoreBall>();
}

// ---- Power-up balls ----

struct PropBallKind {
    std::string_view prefab;
    Color color;
    Color glow;
    float templateSpin;  // degrees per second, kept when the row gives no spin bounds
    int iconCell;        // its icon's cell in the icon strip
};

constexpr float kPropBallRadius = 0.6f;

void BuildPropBall(GameObject& root, const PropBallKind& kind) {
    root.SetLayer(Layer("Prop"));
    root.AddComponent<eng::SphereCollider>(kPropBallRadius);
    eng::Material look = LitLook(kind.color, kind.glow);
    look.SetFloat("_Bloom", 1.0f);
    AddMesh(root, MeshKind::Sphere, glm::vec3(2 * kPropBallRadius), look);
    // A white band shows the spin.
    GameObject* band = root.engine().CreateGameObject("Band", root.transform());
    AddMesh(*band, MeshKind::Cube, {1.3f, 0.25f, 0.25f}, LitLook(kBreakableWhite, kind.glow));
    root.AddComponent<PropBall>()->rotationSpeed = kind.templateSpin;
    // Its icon over it, upright on the screen while the ball spins.
    AddStripSprite(root, "Icon", kind.iconCell, {0, 1.0f, 0}, 1.35f, Color::White());
}

// ---- Barriers ----

// One trigger volume of a barrier: a child with its mesh, collider and relay.
struct BarrierPart {
    bool deadly;
    MeshKind mesh;
    glm::vec3 position;
    glm::vec3 size;  // mesh size; boxes take it as their collider, spheres size.x / 2
    glm::vec3 euler{0.0f};
};

enum class BarrierKind { Plain, Stick, BallAndBox, Spikes };

struct BarrierTemplate {
    std::string_view prefab;
    BarrierKind kind;
    std::vector<BarrierPart> parts;
    Color deadColor = kDeadlyRed;
};

BarrierBase* AddBarrierComponent(GameObject& root, BarrierKind kind) {
    switch (kind) {
        case BarrierKind::Stick:
            return root.AddComponent<BarrierStick>();
        case BarrierKind::BallAndBox:
            return root.AddComponent<BarrierBallAndBox>();
        case BarrierKind::Spikes:
            return root.AddComponent<BarrierSpikes>();
        case BarrierKind::Plain:
            break;
    }
    return root.AddComponent<BarrierBase>();
}

void BuildBarrier(GameObject& root, const BarrierTemplate& t) {
    const int layer = Layer("Barrier");
    root.SetLayer(layer);
    eng::Ref<BarrierBase> barrier = AddBarrierComponent(root, t.kind);
    // Life boxes first: a ball that enters both boxes in one pass (a barrier still growing
    // in has them on top of each other) meets the life box first and breaks the barrier.
    std::vector<const BarrierPart*> parts;
    for (const BarrierPart& part : t.parts)
        if (!part.deadly) parts.push_back(&part);
    for (const BarrierPart& part : t.parts)
        if (part.deadly) parts.push_back(&part);
    int index = 0;
    for (const BarrierPart* p : parts) {
        const BarrierPart& part = *p;
        GameObject* child = root.engine().CreateGameObject(
            std::string(part.deadly ? "DeadBox" : "LifeBox") + std::to_string(index++),
            root.transform());
        child->SetLayer(layer);
        child->transform()->SetLocalPosition(part.position);
        child->transform()->SetLocalEulerAngles(part.euler);
        AddMesh(*child, part.mesh, part.size,
                part.deadly ? LitLook(t.deadColor, kDeadlyRim) : LitLook(kBreakableWhite, kNoGlow));
        if (part.mesh == MeshKind::Sphere)
            child->AddComponent<eng::SphereCollider>(part.size.x * 0.5f);
        else
            child->AddComponent<eng::BoxCollider>(part.size);
        auto* relay = child->AddComponent<TriggerEvent>();
        if (part.deadly)
            relay->invokeFunc = [barrier,
                                 block = eng::Ref<GameObject>(child)](eng::Collider* other) {
                if (BarrierBase* b = barrier.get()) b->OnDeadBoxColliderTrigger(other, block.get());
            };
        else
            relay->invokeFunc = [barrier](eng::Collider* other) {
                if (BarrierBase* b = barrier.get()) b->OnLifeBoxColliderTrigger(other);
            };
    }
}

// ---- The catalogue ----

const std::vector<ScoreBallKind>& ScoreBallKinds() {
    static const std::vector<ScoreBallKind> kinds = {
        {"Score_Ball_Protect", {0.75f, 0.85f, 1.0f, 1}, 0.0f},
        {"Score_Ball_White", {0.95f, 0.95f, 0.95f, 1}, 0.0f},
        {"Score_Ball_Blue", {0.35f, 0.6f, 1.0f, 1}, 0.7f},
        {"Score_Ball_Gold", {1.0f, 0.8f, 0.25f, 1}, 1.1f},
        {"Score_Ball_Green", {0.35f, 1.0f, 0.5f, 1}, 0.8f},
        {"Score_Ball_Red", {1.0f, 0.3f, 0.3f, 1}, 0.9f},
    };
    return kinds;
}

const std::vector<PropBallKind>& PropBallKinds() {
    static const std::vector<PropBallKind> kinds = {
        {"Prop_Whirlpool", {0.3f, 0.4f, 1.0f, 1}, {0.2f, 0.3f, 1.0f, 1}, 90, 0},
        {"Prop_Burst", {1.0f, 0.45f, 0.1f, 1}, {1.0f, 0.4f, 0.05f, 1}, 90, 1},
        {"Prop_Magnet", {0.9f, 0.2f, 0.3f, 1}, {1.0f, 0.2f, 0.3f, 1}, 45, 2},
        {"Prop_Jump", {0.3f, 1.0f, 0.4f, 1}, {0.2f, 1.0f, 0.3f, 1}, 120, 3},
        {"Prop_Reward", {1.0f, 0.85f, 0.2f, 1}, {1.0f, 0.8f, 0.1f, 1}, 75, 4},
        {"Prop_Circle", {0.7f, 0.3f, 1.0f, 1}, {0.6f, 0.2f, 1.0f, 1}, 135, 5},
        {"Prop_Invincibility", {0.3f, 0.95f, 1.0f, 1}, {0.2f, 0.9f, 1.0f, 1}, 60, 6},
    };
    return kinds;
}

const std::vector<BarrierTemplate>& BarrierTemplates() {
    using P = BarrierPart;
    static const std::vector<BarrierTemplate> kinds = {
        // A deadly block with breakable caps on its two ends (along local z).
        {"Barrier_Block",
         BarrierKind::Plain,
         {P{true, MeshKind::Cube, {0, 0, 0}, {1.0f, 1.0f, 1.0f}},
          P{false, MeshKind::Cube, {0, 0, 0.7f}, {1.1f, 1.0f, 0.4f}},
          P{false, MeshKind::Cube, {0, 0, -0.7f}, {1.1f, 1.0f, 0.4f}}}},
        // Faces outwards: the breakable ball outside, the deadly box towards the centre.
        {"Barrier_BallBox",
         BarrierKind::BallAndBox,
         {P{false, MeshKind::Sphere, {0, 0, 0.55f}, glm::vec3(1.0f)},
          P{true, MeshKind::Cube, {0, 0, -0.45f}, {0.9f, 0.9f, 0.9f}}}},
        // The reverse: deadly outside, so it has to be broken from below.
        {"Barrier_BoxBall",
         BarrierKind::BallAndBox,
         {P{true, MeshKind::Cube, {0, 0, 0.45f}, {0.9f, 0.9f, 0.9f}},
          P{false, MeshKind::Sphere, {0, 0, -0.55f}, glm::vec3(1.0f)}}},
        // A deadly bar with breakable balls on its ends; spins in place.
        {"Barrier_Stick",
         BarrierKind::Stick,
         {P{true, MeshKind::Cube, {0, 0, 0}, {2.4f, 0.35f, 0.35f}},
          P{false, MeshKind::Sphere, {1.45f, 0, 0}, glm::vec3(0.7f)},
          P{false, MeshKind::Sphere, {-1.45f, 0, 0}, glm::vec3(0.7f)}}},
        // A diamond point flying outwards, with a breakable tail towards the centre.
        {"Barrier_Spike",
         BarrierKind::Spikes,
         {P{true, MeshKind::Cube, {0, 0, 0.2f}, {0.55f, 0.55f, 0.55f}, {0, 45, 0}},
          P{false, MeshKind::Sphere, {0, 0, -0.45f}, glm::vec3(0.5f)}},
         {0.2f, 0.02f, 0.08f, 1}},
        {"Barrier_Spike_Big",
         BarrierKind::Spikes,
         {P{true, MeshKind::Cube, {0, 0, 0.3f}, {0.85f, 0.85f, 0.85f}, {0, 45, 0}},
          P{false, MeshKind::Sphere, {0, 0, -0.65f}, glm::vec3(0.7f)}},
         {0.24f, 0.03f, 0.1f, 1}},
    };
    return kinds;
}

constexpr std::string_view kBurstItem = "Prop_Burst_Item";
constexpr float kBurstItemRadius = 0.3f;

void BuildBurstItem(GameObject& root) {
    root.SetLayer(Layer("BurstItem"));
    root.AddComponent<eng::SphereCollider>(kBurstItemRadius);
    // Fragments move by their own code and must reach the barriers' triggers.
    root.AddComponent<eng::Rigidbody>();
    AddMesh(root, MeshKind::Sphere, glm::vec3(2 * kBurstItemRadius),
            LitLook({1.0f, 0.55f, 0.15f, 1}, {1.0f, 0.45f, 0.1f, 1}));
    root.AddComponent<PropBurstItem>();
}

std::string BallPath(std::string_view prefab) {
    return "Ball/" + std::string(prefab);
}

void ApplyLayerCollisions() {
    // Fragments only break barriers; every other contact of theirs would read as the
    // player's (score and power-up balls treat any contact so).
    const int item = Layer("BurstItem");
    for (std::string_view other : {"Default", "UI", "Player", "ScoreBall", "Prop", "BurstItem"})
        eng::Physics::IgnoreLayerCollision(item, Layer(other));
}

}  // namespace

const std::vector<std::string_view>& BallTemplateNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& k : ScoreBallKinds()) all.push_back(k.prefab);
        for (const auto& k : PropBallKinds()) all.push_back(k.prefab);
        for (const auto& k : BarrierTemplates()) all.push_back(k.prefab);
        all.push_back(kBurstItem);
        return all;
    }();
    return names;
}

void RegisterBallTemplates(eng::Engine& engine) {
    eng::Assets& assets = engine.assets();
    for (const ScoreBallKind& kind : ScoreBallKinds())
        assets.RegisterTemplate(BallPath(kind.prefab),
                                [&kind](GameObject& root) { BuildScoreBall(root, kind); });
    for (const PropBallKind& kind : PropBallKinds())
        assets.RegisterTemplate(BallPath(kind.prefab),
                                [&kind](GameObject& root) { BuildPropBall(root, kind); });
    for (const BarrierTemplate& kind : BarrierTemplates())
        assets.RegisterTemplate(BallPath(kind.prefab),
                                [&kind](GameObject& root) { BuildBarrier(root, kind); });
    assets.RegisterTemplate(BallPath(kBurstItem), [](GameObject& root) { BuildBurstItem(root); });
    ApplyLayerCollisions();
}

}  // namespace spinhole
