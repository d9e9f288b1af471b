#pragma once
// Named physics layers and layer masks. A scene object's layer (GameObject::layer) is an
// index below 32; names map to indices through one process-wide table. The engine names its
// own layers (kEngineLayerNames); a game gives the names of its own at start, at the
// indices it fixes (Layers::Name), and more may be added in free indices (Layers::Define).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int kCount = 32;

    // The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an index that names none.
    static const std::string& LayerToName(int layer);
    // Adds a layer in the first free index and returns it; an existing name returns its
    // index. Returns -1 (with an error line) for an empty name or a full table.
    static int Define(std::string_view name);
    // Names the layer at `layer`, as a game names its layers at start. Naming a layer as it
    // is already named does nothing. An invalid index, an empty name, a layer named
    // otherwise and a name another layer has are refused with an error line. Returns
    // whether the layer has that name.
    static bool Name(int layer, std::string_view name);
    static constexpr bool IsValid(int layer) { return layer >= 0 && layer < kCount; }
};

// The engine's own layers, from index 0: objects are made on "Default".
inline constexpr std::string_view kEngineLayerNames[] = {"Default", "UI"};

// A layer's index and name, as a game lists the layers it names at start.
struct NamedLayer {
    int layer;
    std::string_view name;
};

// A set of layers as one bit per layer index.
struct LayerMask {
    uint32_t value = 0;

    static constexpr LayerMask Everything() { return {~0u}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    // The mask of one layer; empty for an invalid index.
    static constexpr LayerMask Of(int layer) {
        return {Layers::IsValid(layer) ? 1u << static_cast<unsigned>(layer) : 0u};
    }
    // The mask of the named layers; an unknown name logs a warning and adds nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const { return (value & Of(layer).value) != 0; }
    constexpr LayerMask operator|(LayerMask other) const { return {value | other.value}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace eng
