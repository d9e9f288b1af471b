/*
 * On enable, and whenever Update finds a new Texts::revision(), looks the key up again and
 * rewrites the Text, if present.
 */
#include "game/foundation/localized_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/foundation/texts.h"

namespace spinhole {

void LocalizedText::Update() {
    if (applied_ != Texts::revision()) Apply();
}

void LocalizedText::Apply() {
    applied_ = Texts::revision();
    if (auto* text = gameObject()->GetComponent<eng::Text>()) text->text = Tr(key);
}

}  // namespace spinhole
