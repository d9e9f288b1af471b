/*
 * Turns a few numbers and colours into particle effects and hands the engine a named callback for
 * each, which fills an empty root object when it runs. Two recipes supply the particle settings:
 * one gives a single burst, the other a looping ring. Simple effects go through one shared
 * registration helper, while the whirlpool, the shield and the floating score text have callbacks
 * of their own because they need further components. Each particle effect also carries a
 * ParticleAnim holding its name without the "VFX/" prefix.
 */
#include "game/content/effect_templates.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/world_text.h"
#include "game/gameplay/add_score_item.h"
#include "game/gameplay/particle_anim.h"
#include "game/gameplay/prop_invincibility_vfx.h"
#include "game/gameplay/prop_whirlpool_vfx.h"

namespace spinhole {
namespace {

using eng::Color;

// Additive glow for every effect: bright where particles overlap, nothing drawn black.
eng::Material GlowMaterial(const Color& emission) {
    eng::Material m("Effect");
    m.SetColor("_Color", Color::White());
    m.SetColor("_EmissionColor", emission);
    m.SetBlend(eng::BlendMode::Additive);
    return m;
}

// A one-shot burst: `count` particles flying out and fading.
eng::ParticleSettings Burst(int count, float speed, float size, float lifetime, const Color& a,
                            const Color& b) {
    eng::ParticleSettings s;
    s.duration = 0.1f;
    s.rateOverTime = 0.0f;
    // With the continuous rate at zero, this burst at time 0 is the only source of particles, so
    // maxParticles can equal count exactly.
    s.bursts = {{0.0f, count}};
    // Ranges run from a fraction of the argument up to the argument itself. Role_Die passes
    // lifetime 1.0 and speed 18, giving 0.6 to 1.0 seconds and 9 to 18 units per second.
    s.startLifetime = {lifetime * 0.6f, lifetime};
    s.startSpeed = {speed * 0.5f, speed};
    s.startSize = {size * 0.6f, size};
    s.startColor = a;
    s.startColorMax = b;
    s.colorOverLifeEnd = {1, 1, 1, 0};
    s.sizeOverLifeEnd = 0.3f;
    s.shape = eng::ParticleShape::Sphere;
    s.radius = 0.3f;
    // Particles already in flight keep their place in the world if the root moves.
    s.simulationSpace = eng::SimulationSpace::World;
    s.maxParticles = count;
    return s;
}

// A looping aura that lives until its owner hands the effect back.
eng::ParticleSettings Aura(float radius, float rate, const Color& a, const Color& b) {
    eng::ParticleSettings s;
    s.duration = 1.0f;
    s.looping = true;
    s.rateOverTime = rate;
    s.startLifetime = {0.5f, 0.9f};
    s.startSpeed = {0.5f, 1.5f};
    s.startSize = {0.4f, 0.8f};
    s.startColor = a;
    s.startColorMax = b;
    s.colorOverLifeEnd = {1, 1, 1, 0};
    s.shape = eng::ParticleShape::Ring;
    s.radius = radius;
    // The cap must exceed the number alive at once, about rate times the longest lifetime of 0.9
    // s. A rate of 40 keeps about 36 alive and gets a cap of 48 + 8 = 56.
    s.maxParticles = static_cast<int>(rate * 1.2f) + 8;
    return s;
}

void AddParticles(eng::GameObject& root, const std::string& name, eng::ParticleSettings settings,
                  const Color& glow) {
    auto* particles = root.AddComponent<eng::ParticleSystem>(std::move(settings));
    particles->SetSharedMaterial(GlowMaterial(glow));
    root.AddComponent<ParticleAnim>()->prefabName = name;
}

void RegisterEffect(eng::Engine& engine, const std::string& name, eng::ParticleSettings settings,
                    const Color& glow) {
    // Captured by value, since the callback can outlive the arguments. Each run passes on a fresh
    // copy of the settings, so one template can be built many times.
    engine.assets().RegisterTemplate("VFX/" + name, [name, settings, glow](eng::GameObject& root) {
        AddParticles(root, name, settings, glow);
    });
}

eng::AnimationClip AddScoreClip() {
    // Pops in, holds, and fades while it grows a little: about 0.9 s in all.
    eng::AnimationClip clip;
    // AddScoreItem owns the clip name, so take it from there rather than repeat the text.
    clip.name = std::string(AddScoreItem::kClipName);
    clip.localScale = {{0.0f, glm::vec3(0.4f)},
                       {0.12f, glm::vec3(1.2f)},
                       {0.25f, glm::vec3(1.0f)},
                       {0.9f, glm::vec3(1.15f)}};
    // Opaque until 0.55 s, then out by 0.9 s, the time of the last scale key, so both tracks end
    // together.
    clip.alpha = {{0.0f, 1.0f}, {0.55f, 1.0f}, {0.9f, 0.0f}};
    return clip;
}

}  // namespace

void RegisterEffectTemplates(eng::Engine& engine) {
    const Color white{1, 1, 1, 1}, pale{0.8f, 0.9f, 1, 1};
    RegisterEffect(engine, "White_Broken", Burst(18, 12, 0.6f, 0.6f, white, pale), {1, 1, 1, 1});
    // Additive blending cannot darken the picture, so the black ball's fragments are dark purple
    // with a brighter purple glow.
    RegisterEffect(engine, "Black_Broken",
                   Burst(18, 12, 0.6f, 0.6f, {0.25f, 0.1f, 0.35f, 1}, {0.5f, 0.2f, 0.6f, 1}),
                   {0.6f, 0.2f, 0.8f, 1});
    RegisterEffect(engine, "Role_Die",
                   Burst(48, 18, 0.9f, 1.0f, {1, 0.4f, 0.2f, 1}, {1, 0.9f, 0.3f, 1}),
                   {1, 0.5f, 0.2f, 1});
    RegisterEffect(engine, "Prop_Burst_Vfx",
                   Burst(36, 25, 0.8f, 0.7f, {1, 0.6f, 0.1f, 1}, {1, 1, 0.4f, 1}),
                   {1, 0.7f, 0.2f, 1});
    RegisterEffect(engine, "Prop_Magnet_Vfx",
                   Aura(2.0f, 40, {0.3f, 0.6f, 1, 1}, {0.6f, 0.9f, 1, 1}), {0.3f, 0.6f, 1, 1});

    engine.assets().RegisterTemplate("VFX/Prop_Whirlpool_Vfx", [](eng::GameObject& root) {
        auto settings = Aura(6.0f, 90, {0.5f, 0.3f, 1, 1}, {0.2f, 0.9f, 1, 1});
        // Replaces the outward speed set by Aura. At 2 to 4 units per second for 0.5 to 0.9 s, a
        // particle covers 1 to 3.6 units of the 6 unit radius, so it fades before the centre.
        settings.startSpeed = {-4.0f, -2.0f};  // drawn inwards, towards the whirl's centre
        AddParticles(root, "Prop_Whirlpool_Vfx", settings, {0.5f, 0.4f, 1, 1});
        root.AddComponent<PropWhirlpoolVFX>();
    });

    engine.assets().RegisterTemplate("VFX/Prop_Invincibility_Vfx", [](eng::GameObject& root) {
        // A shield bubble around the ball; its material's "flash" drives the blink.
        auto* shield = root.AddComponent<eng::ParticleSystem>(
            Aura(1.6f, 30, {1, 0.85f, 0.3f, 1}, {1, 1, 0.6f, 1}));
        // The particles and the bubble have separate materials, and each needs its own "flash"
        // value, starting at 0.
        eng::Material m = GlowMaterial({1, 0.85f, 0.3f, 1});
        m.SetFloat("flash", 0.0f);
        shield->SetSharedMaterial(m);
        root.AddComponent<ParticleAnim>()->prefabName = "Prop_Invincibility_Vfx";
        auto* bubble = root.engine().CreateGameObject("Bubble", root.transform());
        // The sphere is 3.2 across, twice the aura's radius of 1.6, so its surface meets the ring
        // of particles.
        auto* mesh = bubble->AddComponent<eng::MeshRenderer>(
            eng::MeshDesc{eng::MeshKind::Sphere, glm::vec3(3.2f)});
        eng::Material bubbleMat = GlowMaterial({1, 0.8f, 0.2f, 0.35f});
        bubbleMat.SetFloat("flash", 0.0f);
        mesh->SetSharedMaterial(bubbleMat);
        root.AddComponent<PropInvincibilityVFX>();
    });

    engine.assets().RegisterTemplate(std::string(AddScoreItem::kPrefabPath),
                                     [](eng::GameObject& root) {
                                         auto* text = root.AddComponent<eng::WorldText>();
                                         text->size = 2.2f;
                                         text->color = {1, 0.95f, 0.6f, 1};
                                         auto* anim = root.AddComponent<eng::Animation>();
                                         anim->AddClip(AddScoreClip());
                                         auto* item = root.AddComponent<AddScoreItem>();
                                         // Both pointers refer to components on this same root, so
                                         // they belong to the same object as the item.
                                         item->scoreText = text;
                                         item->anim = anim;
                                     });
}

}  // namespace spinhole
