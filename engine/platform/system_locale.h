#pragma once
// Reads the language the player's system prefers, for eng::SetSystemLanguage: natively the
// first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set; in the
// browser navigator.languages (its first entry). "C" and "POSIX" name no language: empty.

#include <string>

namespace eng::platform {

std::string ReadSystemLanguage();

// The native rule over the variables' values (null: unset), for tests.
std::string LanguageFromLocaleVariables(const char* language, const char* lcAll,
                                        const char* lcMessages, const char* lang);

}  // namespace eng::platform
