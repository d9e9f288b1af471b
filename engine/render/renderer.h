#pragma once
// Base of everything the backend draws: the visible flag, a draw order, and the material.
//
// The shared material comes from a material asset (by path or pointer) or is a value the
// renderer keeps. material() makes the renderer's own copy on first access and returns it
// from then on, so changing one ball's "_EmissionColor" leaves every other ball alone;
// sharedMaterial() reads (never copies) the shared one. Setting a new shared material
// drops the own copy (the next material() copies the new one into the same place, so a
// pointer taken from material() stays valid for the renderer's life). renderMaterial() is
// what the backend draws with.

#include <memory>
#include <string_view>

#include "engine/assets/assets.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace eng {

class RenderWorld;

class Renderer : public Component {
public:
    bool visible = true;
    int sortingOrder = 0;  // transparent things draw in increasing order, then by distance

    // Loads the material asset at `path`; a missing path logs a warning and leaves the
    // default (white, opaque) material.
    void SetSharedMaterial(std::string_view path);
    void SetSharedMaterial(MaterialAsset* asset);
    void SetSharedMaterial(Material value);

    const Material& sharedMaterial() const;
    Material& material();
    bool hasMaterialInstance() const { return hasInstance_; }
    const Material& renderMaterial() const { return hasInstance_ ? *instance_ : sharedMaterial(); }

    // Alive, enabled, on an active object and visible: the backend draws it.
    bool isDrawn() const;

    // Where the backend draws it: its object's world matrix, unless a drawn correction is set,
    // which is applied on top (world space) without moving the object, so nothing but the
    // picture sees it (a part drawn slowing to a stop while it goes on moving).
    glm::mat4 drawnMatrix() const {
        return corrected_ ? correction_ * transform()->localToWorldMatrix()
                          : transform()->localToWorldMatrix();
    }
    void SetDrawnCorrection(const glm::mat4& correction) {
        correction_ = correction;
        corrected_ = true;
    }
    void ClearDrawnCorrection() { corrected_ = false; }
    bool hasDrawnCorrection() const { return corrected_; }

protected:
    RenderWorld* world() const { return world_; }
    void EngineAttach() final;
    void EngineDetach() final;
    // Each kind adds itself to its registry in the render world.
    virtual void Register(RenderWorld& world) = 0;
    virtual void Unregister(RenderWorld& world) = 0;

private:
    RenderWorld* world_ = nullptr;
    Ref<MaterialAsset> sharedAsset_;
    std::shared_ptr<const Material> sharedValue_;
    std::unique_ptr<Material> instance_;  // allocated on first use, kept for life
    bool hasInstance_ = false;
    bool corrected_ = false;
    glm::mat4 correction_{1.0f};
};

}  // namespace eng
