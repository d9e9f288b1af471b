#include "game/content/skin_content.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/color_utility.h"

namespace spinhole {
namespace {

// Body and glow use the same digits as the skin's frameColor and selectImgColor in
// assets/Config/ShopConfig.csv, so the icon, the cell and the ball agree.
struct SkinLook {
    const char* material;
    const char* trail;
    const char* body;  // "#RRGGBB"
    const char* glow;
    float glowStrength;  // emission scale: dark skins glow more to stay visible
    float trailSeconds;
    float trailWidth;
};

constexpr SkinLook kLooks[] = {
    {"Ball_01", "Trail_01", "#F0F0FF", "#C8C8FF", 0.6f, 0.35f, 1.0f},  // 经典
    {"Ball_02", "Trail_02", "#FF6E28", "#FF4600", 0.8f, 0.45f, 1.1f},  // 烈焰
    {"Ball_03", "Trail_03", "#82DCFF", "#3CB4FF", 0.7f, 0.40f, 1.0f},  // 寒冰
    {"Ball_04", "Trail_04", "#5ADC6E", "#1EB43C", 0.7f, 0.35f, 1.0f},  // 翠林
    {"Ball_05", "Trail_05", "#FFCD3C", "#FFAA00", 0.8f, 0.45f, 1.2f},  // 黄金
    {"Ball_06", "Trail_06", "#AA6EFF", "#823CFF", 0.4f, 0.50f,
     1.1f},  // 星云 (more glow turns it pink)
    {"Ball_07", "Trail_07", "#C8281E", "#FF5A00", 1.0f, 0.50f, 1.2f},  // 熔岩
    {"Ball_08", "Trail_08", "#3C3C50", "#9696DC", 1.0f, 0.60f, 0.9f},  // 幻影
    {"Ball_09", "Trail_09", "#FFA0C8", "#FF6EAA", 0.7f, 0.45f, 1.0f},  // 樱花
    {"Ball_10", "Trail_10", "#1450A0", "#00C8C8", 1.0f, 0.55f, 1.1f},  // 深海
};

constexpr const char* kJumpMaterial = "BallMaterial/Prop_Jump_Vfx";

eng::Color Hex(const char* text) {
    eng::Color c = eng::Color::White();
    eng::ColorUtility::TryParseHtmlString(text, c);
    return c;
}

eng::Color Scaled(eng::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

eng::Material BallLook(const eng::Color& body, const eng::Color& glow) {
    eng::Material m("Lit");
    m.SetColor("_Color", body);
    m.SetColor("_EmissionColor", glow);
    m.SetFloat("_Bloom", 1.0f);  // the player's ball shines
    return m;
}

void RegisterTrail(eng::Assets& assets, const SkinLook& look) {
    const eng::Color glow = Hex(look.glow);
    const float seconds = look.trailSeconds;
    const float width = look.trailWidth;
    assets.RegisterTemplate(std::string("BallTrail/") + look.trail, [=](eng::GameObject& root) {
        auto* trail = root.AddComponent<eng::TrailRenderer>();
        trail->time = seconds;
        trail->startWidth = width;
        trail->endWidth = 0.0f;
        trail->startColor = {glow.r, glow.g, glow.b, 0.9f};
        trail->endColor = {glow.r, glow.g, glow.b, 0.0f};
        trail->SetSharedMaterial(eng::Material("Unlit", eng::BlendMode::Additive));
    });
}

}  // namespace

void RegisterSkinContent(eng::Engine& engine) {
    eng::Assets& assets = engine.assets();
    for (const SkinLook& look : kLooks) {
        assets.RegisterMaterial(
            std::string("BallMaterial/") + look.material,
            BallLook(Hex(look.body), Scaled(Hex(look.glow), look.glowStrength)));
        RegisterTrail(assets, look);
    }
    // The jump power-up: a bright, hot-white ball whatever the skin.
    assets.RegisterMaterial(kJumpMaterial, BallLook(Hex("#E6FFFF"), Hex("#78FFFF")));
}

}  // namespace spinhole
