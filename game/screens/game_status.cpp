/*
 * Builds one JSON snapshot of what the player can see and touch, together with the state of the
 * run, the tutorial, the skins and the replay being watched. BuildGameStatus gathers the open
 * screens and the UI draw list once, then matches the two to find the visible texts, and reuses
 * the same list to decide whether the HUD score shows. Screen positions pass through the view's
 * fromScreen, so one snapshot suits whichever coordinates the front end uses. Managers that do not
 * exist give default values under the same keys, so a reader finds the same top-level layout in a
 * menu and in a run.
 */
#include "game/screens/game_status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/audio/haptics.h"
#include "game/foundation/texts.h"
#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/replay/replay_identity.h"
#include "game/replay/replay_viewer.h"
#include "game/screens/field_status.h"
#include "game/screens/skin_item.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_skin.h"
#include "game/tutorial/guide_dialog_item.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"

namespace spinhole {
namespace {

// The root canvas of a video on screen (the ad stand-ins' overlay).
constexpr std::string_view kVideoOverlay = "AdVideoOverlay";
// Below this the in-game score counts as faded out.
constexpr float kShownAlpha = 0.1f;

// Rounded to a tenth of a unit: the file changes only when something visibly moves.
double Round(float v) {
    // Computed in double so that the JSON holds 0.3 and not the long decimal tail of a widened
    // float.
    return std::round(static_cast<double>(v) * 10.0) / 10.0;
}

nlohmann::json Point(const StatusView& view, glm::vec2 screen) {
    const glm::vec2 p = view.fromScreen(screen);
    return {Round(p.x), Round(p.y)};
}

nlohmann::json Box(const StatusView& view, glm::vec2 a, glm::vec2 b) {
    // fromScreen may flip an axis, so the lower and upper corners are sorted again after it. With
    // ReferenceView, (10, 100) and (30, 200) become (10, 1820) and (30, 1720), which gives [10,
    // 1720, 20, 100]: the least corner, then the size.
    const glm::vec2 p = view.fromScreen(a), q = view.fromScreen(b);
    const glm::vec2 lo = glm::min(p, q), hi = glm::max(p, q);
    return {Round(lo.x), Round(lo.y), Round(hi.x - lo.x), Round(hi.y - lo.y)};
}

// The root counts as under itself, and a null node gives false.
bool IsUnder(const eng::Transform* node, const eng::Transform* root) {
    for (; node; node = node->parent())
        if (node == root) return true;
    return false;
}

// Centres of the shown buttons under `node`, by object name.
void AddButtons(const StatusView& view, const eng::Transform& node, nlohmann::json& out) {
    const eng::GameObject* object = node.gameObject();
    // An inactive object ends the descent here, since nothing below it can be active in the
    // hierarchy either.
    if (!object->IsAlive() || !object->activeInHierarchy()) return;
    // Names are the keys, so of two shown buttons with the same name the one visited later stays.
    // A button without a RectTransform is left out, but its children are still visited.
    if (object->GetComponent<eng::Button>())
        if (const auto* rect = object->GetComponent<eng::RectTransform>())
            out[object->name()] = Point(view, rect->screenRect().center());
    for (const eng::Transform* child : node.children()) AddButtons(view, *child, out);
}

// A screen (or the video overlay): its visible texts, front to back as drawn.
struct OpenScreen {
    std::string name;
    // Borrowed from the scene: valid only while the snapshot is being built, not to be kept across
    // frames.
    const eng::Transform* root = nullptr;
};

// Takes the UI manager's active children that carry a UIBase, in child order. The video overlay is
// looked up by name in the engine and comes last, so its buttons replace those of the same name
// from the screens before it.
std::vector<OpenScreen> OpenScreens(eng::Engine& engine) {
    std::vector<OpenScreen> screens;
    if (UIManager::HasInstance())
        for (const eng::Transform* child : UIManager::instance()->transform()->children()) {
            const eng::GameObject* object = child->gameObject();
            if (!object->IsAlive() || !object->activeInHierarchy()) continue;
            if (const auto* screen = object->GetComponent<UIBase>())
                screens.push_back({screen->uiName, child});
        }
    if (const eng::GameObject* overlay = engine.Find(kVideoOverlay))
        screens.push_back({std::string(kVideoOverlay), overlay->transform()});
    return screens;
}

// The four corners of a world sprite on the screen: the box around them.
std::optional<nlohmann::json> SpriteBox(const StatusView& view, const eng::Camera& camera,
                                        const eng::SpriteRenderer& sprite) {
    // Gives no box for an inactive sprite, or when even one corner is not in front of the camera.
    if (!sprite.gameObject()->activeInHierarchy()) return std::nullopt;
    const eng::Transform& t = *sprite.transform();
    // Starts inverted, so that the first corner replaces both bounds.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    // Corners are in units of the sprite's size: a size of (2, 4) gives local points at ±1 and ±2.
    // The transform then applies its scale and rotation, so a turned sprite gets the upright box
    // around it, larger than the sprite itself.
    for (const glm::vec2 corner : {glm::vec2{-0.5f, -0.5f}, glm::vec2{0.5f, -0.5f},
                                   glm::vec2{0.5f, 0.5f}, glm::vec2{-0.5f, 0.5f}}) {
        const glm::vec3 s =
            camera.WorldToScreenPoint(t.TransformPoint(glm::vec3(corner * sprite.size, 0.0f)));
        if (s.z <= 0.0f) return std::nullopt;  // behind the camera
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return Box(view, lo, hi);
}

nlohmann::json Tutorial(eng::Engine& engine, const StatusView& view) {
    nlohmann::json out;
    const UIGuide* overlay = nullptr;
    if (UIManager::HasInstance())
        overlay = dynamic_cast<const UIGuide*>(
            UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen));
    // With the guide screen closed, or open without data, the step is reported as 0 and the tip as
    // empty.
    const GuideData* step = overlay ? overlay->guideData() : nullptr;
    out["step"] = step ? static_cast<int>(step->curId()) : 0;
    // Null is kept apart from false: there is no guide manager to ask, as against a tutorial not
    // yet passed.
    out["passed"] = GuideManager::HasInstance()
                        ? nlohmann::json(GuideManager::instance()->guideSaveData().isPass)
                        : nlohmann::json(nullptr);
    const eng::Text* tip = overlay ? overlay->tipText.get() : nullptr;
    out["tip"] = tip ? tip->text : "";
    // Each bubble in the world, and where the thing it points at is on the screen (the
    // bubble's anchor is placed on it).
    nlohmann::json bubbles = nlohmann::json::array();
    const eng::Camera* camera = eng::Camera::main();
    // Only root objects are looked at; a bubble parented under another object would not be listed.
    for (const eng::GameObject* root : engine.roots()) {
        if (!root->IsAlive() || !root->activeInHierarchy()) continue;
        const auto* bubble = root->GetComponent<GuideDialogItem>();
        if (!bubble) continue;
        nlohmann::json item;
        const eng::WorldText* text = bubble->dialogText.get();
        item["text"] = text ? text->text : "";
        // A missing or disabled text reads as alpha 0, the same as one faded out.
        item["textAlpha"] = text && text->enabled() ? Round(text->color.a) : 0.0;
        // Both keys are set first so that they are present in every bubble; they stay null without
        // a camera, or when the point lies behind it.
        item["rect"] = nullptr;
        item["target"] = nullptr;
        if (camera) {
            if (const eng::SpriteRenderer* picture = bubble->img.get())
                if (auto box = SpriteBox(view, *camera, *picture)) item["rect"] = *box;
            const glm::vec3 anchor = camera->WorldToScreenPoint(root->transform()->position());
            if (anchor.z > 0.0f) item["target"] = Point(view, glm::vec2(anchor));
        }
        bubbles.push_back(std::move(item));
    }
    out["bubbles"] = std::move(bubbles);
    return out;
}

nlohmann::json Skins(const StatusView& view) {
    nlohmann::json out;
    out["chosen"] =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().ballId : "";
    nlohmann::json unlocked = nlohmann::json::array();
    if (ShopManager::HasInstance())
        for (const ShopBallData& skin : ShopManager::instance()->saveData().shopList)
            if (skin.isUnlock) unlocked.push_back(skin.id);
    out["unlocked"] = std::move(unlocked);
    // The skin screen's cells, where a finger would choose each.
    nlohmann::json cells = nlohmann::json::array();
    // Stays null when the screen is closed, which leaves \"shown\" empty and the cell list an
    // empty array.
    const UISkin* screen = nullptr;
    if (UIManager::HasInstance())
        screen = dynamic_cast<const UISkin*>(UIManager::instance()->GetOpenUI("UISkin"));
    out["shown"] = screen ? screen->curSkinId() : "";
    if (screen)
        for (const SkinItem* cell : screen->skinItems())
            if (const auto* rect = cell->GetComponent<eng::RectTransform>())
                cells.push_back(
                    {{"id", cell->skinId()}, {"at", Point(view, rect->screenRect().center())}});
    out["cells"] = std::move(cells);
    return out;
}

}  // namespace

// A fixed 1080 by 1920 view that turns the y axis over: a screen point (540, 1900) becomes (540,
// 20).
StatusView ReferenceView() {
    StatusView view;
    view.size = {1080.0f, 1920.0f};
    view.fromScreen = [](glm::vec2 p) { return glm::vec2(p.x, 1920.0f - p.y); };
    view.frontEnd = "headless";
    return view;
}

nlohmann::json BuildGameStatus(eng::Engine& engine, const StatusView& view,
                               const replay::ReplayViewer* viewer) {
    nlohmann::json status;
    status["frontEnd"] = view.frontEnd;
    status["build"] = replay::GameVersion();
    status["seed"] = view.seed;
    status["view"] = {Round(view.size.x), Round(view.size.y)};
    status["scene"] = engine.scenes().activeSceneName();
    status["language"] = Texts::language();
    status["vibration"] = Haptics::IsOn();

    // Every visible text of the open screens, as drawn (faded-out ones are not visible).
    const std::vector<OpenScreen> screens = OpenScreens(engine);
    // Collected once and used twice, for the labels below and for the HUD score, so both describe
    // the same drawing.
    std::vector<eng::UIDrawItem> drawn;
    engine.ui().CollectDrawList(drawn);
    nlohmann::json names = nlohmann::json::array();
    // Begun as objects so that they are written as {} and not null when no screen is open.
    nlohmann::json labels = nlohmann::json::object();
    nlohmann::json buttons = nlohmann::json::object();
    for (const OpenScreen& screen : screens) {
        names.push_back(screen.name);
        nlohmann::json texts = nlohmann::json::array();
        // The draw list covers the whole UI, so each screen picks out its own texts by ancestry;
        // the list's order is kept within a screen.
        for (const eng::UIDrawItem& item : drawn) {
            if (!item.text || item.text->text.empty()) continue;
            if (!IsUnder(item.text->transform(), screen.root)) continue;
            texts.push_back({{"text", item.text->text},
                             {"rect", Box(view, item.screenRect.min(), item.screenRect.max())},
                             {"alpha", Round(item.color.a)}});
        }
        labels[screen.name] = std::move(texts);
        AddButtons(view, *screen.root, buttons);
    }
    status["screens"] = std::move(names);
    status["labels"] = std::move(labels);
    status["buttons"] = std::move(buttons);

    const bool inRun = GameControl::HasInstance();
    const GameControl* run = inRun ? GameControl::instance() : nullptr;
    status["score"] = run ? run->gameData().score : 0;
    status["round"] = run ? run->gameData().round : 0;
    status["playing"] = run && run->IsInGame();
    status["paused"] = run && run->inPause();
    status["ballHeight"] = run ? Round(run->GetPlayerHeight()) : 0.0;
    // -1 tells a missing player manager from a high score of 0.
    status["best"] =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().highScore : -1;

    // The in-game score: drawn, and not faded out.
    bool hudScore = false;
    // The alpha compared is the draw item's own and is not rounded: 0.08 counts as faded out here,
    // although the label above reports it as 0.1.
    if (UIManager::HasInstance())
        if (const auto* hud =
                dynamic_cast<const UIGameView*>(UIManager::instance()->GetOpenUI("UIGameView")))
            if (const eng::Text* score = hud->scoreText.get())
                hudScore = std::any_of(drawn.begin(), drawn.end(), [&](const eng::UIDrawItem& d) {
                    return d.text == score && d.color.a >= kShownAlpha && !score->text.empty();
                });
    status["hudScoreVisible"] = hudScore;

    nlohmann::json tutorial = Tutorial(engine, view);
    // Copied before the move below, which leaves the tutorial value empty.
    status["guide"] = tutorial["step"];
    status["tutorial"] = std::move(tutorial);
    status["skins"] = Skins(view);
    status["field"] = FieldStatus();

    nlohmann::json watching;
    // With no viewer the flags are false and the mark is empty; each test of the pointer comes
    // before the call through it.
    watching["watching"] = viewer != nullptr;
    watching["paused"] = viewer && viewer->paused();
    watching["ended"] = viewer && viewer->ended();
    watching["mark"] = viewer ? viewer->mark() : "";
    // A long wait the player once sat on (the continue offer) is being passed quickly.
    watching["passingWait"] = viewer && viewer->passingWaitQuickly();
    status["replay"] = std::move(watching);
    return status;
}

}  // namespace spinhole
