#include "engine/platform/system_locale.h"

#include <cstdlib>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {
namespace {

// A locale that names no language: the portable "C" and "POSIX", with or without a
// codeset ("C.UTF-8").
bool NamesNoLanguage(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find('.'));
    return name == "C" || name == "POSIX";
}

}  // namespace

std::string LanguageFromLocaleVariables(const char* language, const char* lcAll,
                                        const char* lcMessages, const char* lang) {
    for (const char* value : {language, lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        std::string_view first(value);
        first = first.substr(0, first.find(':'));  // LANGUAGE is a list, best first
        if (first.empty()) continue;
        return NamesNoLanguage(first) ? std::string() : std::string(first);
    }
    return {};
}

std::string ReadSystemLanguage() {
#ifdef __EMSCRIPTEN__
    const char* tag = emscripten_run_script_string(
        "(navigator.languages && navigator.languages[0]) || navigator.language || ''");
    return tag ? std::string(tag) : std::string();
#else
    return LanguageFromLocaleVariables(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                       std::getenv("LC_MESSAGES"), std::getenv("LANG"));
#endif
}

}  // namespace eng::platform
