#include "engine/ui/ui_system.h"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// What a graphic inherits from the objects above it.
struct Inherited {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

using GraphicVisitor = std::function<void(const Graphic&, const ElementLayout&, const Inherited&)>;

// Visits the active, enabled graphics of a subtree in drawing order: an object's own
// graphics (in component order), then its children in sibling order.
void VisitTree(const GameObject& object, const ElementLayout& layout, Inherited inherited,
               const GraphicVisitor& visit) {
    for (const auto& c : object.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get())) {
            inherited.alpha *= group->alpha;
            inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
        }
    }
    // A switched-off nested canvas hides its subtree.
    for (const auto& c : object.components())
        if (c->IsAlive() && !c->enabled() && dynamic_cast<const Canvas*>(c.get())) return;
    for (const auto& c : object.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (const auto* graphic = dynamic_cast<const Graphic*>(c.get()))
            visit(*graphic, layout, inherited);
    }
    for (const Transform* child : object.transform()->children()) {
        const GameObject* go = child->gameObject();
        if (!go->IsAlive() || !go->activeInHierarchy()) continue;
        VisitTree(*go, RectTransform::ChildLayout(layout, *go), inherited, visit);
    }
}

void VisitCanvas(const Canvas& canvas, const GraphicVisitor& visit) {
    VisitTree(*canvas.gameObject(), RectTransform::LayoutOf(*canvas.gameObject()), {}, visit);
}

// The first object from `from` upwards with an active, enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (const auto& c : go->components())
            if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return go;
    }
    return nullptr;
}

// Calls `call` on every active, enabled component of `target` implementing I. The list is
// taken first and each entry re-checked, as handlers may destroy or switch off others.
template <class I, class Call>
void Deliver(GameObject* target, Call call) {
    if (!IsLive(target)) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()))
            handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) call(*dynamic_cast<I*>(c));
    }
}

}  // namespace

GameObject* UISystem::lastDownObject() const {
    return lastDownObject_.get();
}

void UISystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

const std::vector<const Canvas*>& UISystem::SortedCanvases() const {
    // Rebuilt on every use into one kept buffer: a touch reaches here twice and allocates
    // nothing. An insertion sort keeps registration order among equal sorting orders and,
    // unlike std::stable_sort, needs no scratch memory for the handful of canvases.
    std::vector<const Canvas*>& sorted = sortedCanvases_;
    sorted.clear();
    for (const Canvas* c : canvases_) {
        if (!c->IsAlive() || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto at = sorted.end();
        while (at != sorted.begin() && (*(at - 1))->sortingOrder > c->sortingOrder) --at;
        sorted.insert(at, c);
    }
    return sorted;
}

void UISystem::CollectDrawList(std::vector<UIDrawItem>& out) const {
    for (const Canvas* canvas : SortedCanvases()) {
        VisitCanvas(*canvas, [&](const Graphic& graphic, const ElementLayout& layout,
                                 const Inherited& inherited) {
            const Color& tint = graphic.stateTint();
            Color color{graphic.color.r * tint.r, graphic.color.g * tint.g,
                        graphic.color.b * tint.b,
                        std::clamp(graphic.color.a * tint.a * inherited.alpha, 0.0f, 1.0f)};
            if (color.a <= 0.0f) return;
            UIDrawItem item;
            item.canvas = canvas;
            item.graphic = &graphic;
            item.text = dynamic_cast<const Text*>(&graphic);
            item.image = dynamic_cast<const Image*>(&graphic);
            if (!item.text && !item.image) return;  // a graphic kind the renderer does not know
            item.screenRect = layout.screenRect();
            item.scale = layout.toScreen.scale;
            item.color = color;
            out.push_back(item);
        });
    }
}

GameObject* UISystem::Raycast(glm::vec2 screenPoint) const {
    const std::vector<const Canvas*>& sorted = SortedCanvases();
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const Graphic* top = nullptr;  // the last hit in drawing order is the one on top
        VisitCanvas(**it, [&](const Graphic& graphic, const ElementLayout& layout,
                              const Inherited& inherited) {
            if (graphic.raycastTarget && inherited.blocksRaycasts &&
                layout.screenRect().Contains(screenPoint))
                top = &graphic;
        });
        if (top) return top->gameObject();
    }
    return nullptr;
}

void UISystem::ProcessPointerEvents(Input& input) {
    frameEvents_ = input.frameEvents();  // a copy, as handlers may queue input
    for (const PointerEvent& e : frameEvents_) {
        switch (e.type) {
            case PointerEvent::Type::Down:
                PointerDown(e.position);
                break;
            case PointerEvent::Type::Up:
                PointerUp(e.position, true);
                break;
            case PointerEvent::Type::Move:
                break;
        }
    }
}

void UISystem::PointerDown(glm::vec2 position) {
    if (pressOpen_) PointerUp(position, false);  // the previous release never arrived

    GameObject* hit = Raycast(position);
    const Graphic* hitGraphic = hit ? hit->GetComponent<Graphic>() : nullptr;
    lastDownOnUI_ = hit != nullptr && !(hitGraphic && hitGraphic->sharesPressWithWorld);
    lastDownObject_ = hit;
    pressOpen_ = true;
    pressPosition_ = position;
    upTarget_ = FindHandler<IPointerUpHandler>(hit);
    clickTarget_ = FindHandler<IPointerClickHandler>(hit);

    PointerEventData data{position, position, hit};
    Deliver<IPointerDownHandler>(FindHandler<IPointerDownHandler>(hit),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UISystem::PointerUp(glm::vec2 position, bool allowClick) {
    if (!pressOpen_) return;
    pressOpen_ = false;
    GameObject* upTarget = upTarget_.get();
    GameObject* clickTarget = clickTarget_.get();
    upTarget_.reset();
    clickTarget_.reset();

    GameObject* hit = Raycast(position);
    bool click = allowClick && clickTarget && FindHandler<IPointerClickHandler>(hit) == clickTarget;
    PointerEventData data{position, pressPosition_, hit};
    Deliver<IPointerUpHandler>(upTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (click)
        Deliver<IPointerClickHandler>(clickTarget,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace eng
