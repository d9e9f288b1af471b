#pragma once
// Keeps the Text on its object showing the text of `key` in the current language, also
// after the language is switched while the screen is open.

#include <string>

#include "engine/core/component.h"

namespace spinhole {

class LocalizedText : public eng::Component {
public:
    std::string key;

    void OnEnable() override { Apply(); }
    void Update() override;
    // Shows the key's text now (after a change of key).
    void Apply();

private:
    uint64_t applied_ = 0;
};

}  // namespace spinhole
