/*
 * Layer names live in a fixed array in which an empty string marks a free index. Lookups scan it
 * from index 0. Define and Name both search for the name first and write only to empty slots, so
 * no name is held twice and a named index keeps its name.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace eng {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> table;
        size_t i = 0;
        for (std::string_view name : kEngineLayerNames) table[i++] = std::string(name);
        return table;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first free slot, index 2 while only the
    // engine's two names are set.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string none;
    if (!IsValid(layer)) return none;
    return Names()[static_cast<size_t>(layer)];
}

int Layers::Define(std::string_view name) {
    if (name.empty()) {
        Log::Error("physics layer names cannot be empty");
        return -1;
    }
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        auto& slot = names[static_cast<size_t>(i)];
        if (slot.empty()) {
            slot = std::string(name);
            return i;
        }
    }
    Log::Error("no free physics layer for " + std::string(name));
    return -1;
}

bool Layers::Name(int layer, std::string_view name) {
    const std::string shown = std::to_string(layer) + " \"" + std::string(name) + "\"";
    if (!IsValid(layer) || name.empty()) {
        Log::Error("cannot name physics layer " + shown);
        return false;
    }
    std::string& slot = Names()[static_cast<size_t>(layer)];
    if (slot == name) return true;
    if (!slot.empty()) {
        Log::Error("physics layer " + shown + " is already named \"" + slot + "\"");
        return false;
    }
    // The slot is empty by now, so a match is always a different layer.
    if (const int other = NameToLayer(name); other >= 0) {
        Log::Error("physics layer " + shown + ": layer " + std::to_string(other) +
                   " has that name");
        return false;
    }
    slot = std::string(name);
    return true;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("unknown physics layer: " + std::string(name));
            continue;
        }
        // "Default" (bit 0) and "UI" (bit 1) together give 1 | 2 = 3.
        mask.value |= Of(layer).value;
    }
    return mask;
}

}  // namespace eng
