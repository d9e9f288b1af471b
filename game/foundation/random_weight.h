#pragma once
// Weighted random choice with replacement. Each item owns a stretch of [0, totalWeight] in
// the order it was added; a draw takes u in [0, 1] from the engine's shared random source and
// returns the first item whose running sum reaches u * totalWeight, so a target on a boundary
// goes to the earlier item, u = 0 to the first and (after any rounding) the last item closes
// the range. Callers that want reproducible draws add items in a fixed order.

#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace spinhole {

template <class T>
struct WeightItem {
    T item{};
    float weight = 0;
};

template <class T>
class RandomWeight {
public:
    // A weight of exactly 0 is ignored. Weights are expected to be positive; negative ones are
    // not rejected.
    void AddToList(T item, float weight) {
        if (weight == 0.0f) return;
        itemList.push_back(WeightItem<T>{std::move(item), weight});
        totalWeight += weight;
    }

    bool HasItemInList() const { return !itemList.empty(); }
    bool CanRandom() const { return totalWeight != 0.0f; }

    // One item by weight; T's default (null, (0, 0)) when nothing can be drawn.
    T Random() const {
        if (!CanRandom()) return T{};
        return RandomAt(eng::Random::Value());
    }

    // The draw for a given fraction u in [0, 1].
    T RandomAt(float u) const {
        if (!CanRandom() || itemList.empty()) return T{};
        const float target = u * totalWeight;
        float sum = 0.0f;
        for (const WeightItem<T>& entry : itemList) {
            sum += entry.weight;
            if (sum >= target) return entry.item;
        }
        return itemList.back().item;
    }

    void Clear() {
        totalWeight = 0.0f;
        itemList.clear();
    }

    float totalWeight = 0.0f;
    std::vector<WeightItem<T>> itemList;
};

}  // namespace spinhole
