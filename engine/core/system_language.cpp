/*
 * Keeps one language tag in a function-local static that starts empty; the setter replaces it
 * whole.
 */
#include "engine/core/system_language.h"

#include <utility>

namespace eng {
namespace {

std::string& Stored() {
    static std::string tag;
    return tag;
}

}  // namespace

void SetSystemLanguage(std::string tag) {
    Stored() = std::move(tag);
}

const std::string& SystemLanguage() {
    return Stored();
}

}  // namespace eng
