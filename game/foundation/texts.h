#pragma once
// The player-facing texts by key, one table per language: the asset "Texts/<code>" (a
// key,text table, Texts/zh.csv for Chinese). Chinese is the base table and the fallback: a
// key missing from the current table takes the Chinese text, and a key missing from both
// shows as the key itself (logged once). Adding a language is adding its table; the table's
// own "language.name" is what the settings screen shows for it.
//
// The chosen language is the stored setting "Language" (the code's ASCII letters packed
// into an integer, at most four); a run may override it without storing (`--lang`). Until
// the player chooses, the system's language decides (LanguageForSystem). Log lines,
// analytics ids and save files are never translated.
//
// Config texts (a skin's name) stay in their config tables; a language table may carry
// "<Table>.<id>.<column>" to replace one of them (ConfigText).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace spinhole {

inline constexpr std::string_view kLanguageSettingKey = "Language";
inline constexpr std::string_view kDefaultLanguage = "zh";
// What a system that does not speak Chinese (or names no language) gets.
inline constexpr std::string_view kOtherSystemsLanguage = "en";

// The language shown before the player chooses one, for a system language tag
// (eng::SystemLanguage: "zh-CN", "zh_TW.UTF-8", "en-US", or empty): Chinese for every zh
// tag, English for anything else.
std::string LanguageForSystem(std::string_view systemTag);

// The text of `key` in the current language. The reference (and ConfigText's view) stays
// valid until the language changes: copy it into what shows it.
const std::string& Tr(std::string_view key);
// A config row's text: the current language's "<table>.<id>.<column>" when it has one, else
// the default language's, else the config's own `text`.
std::string_view ConfigText(std::string_view table, std::string_view id, std::string_view column,
                            std::string_view text);

class Texts {
public:
    // The current language's code ("zh", "en", ...).
    static std::string language();
    // Chooses a language (stored unless `store` is false) and relabels every LocalizedText.
    // False (logged) when the language has no table: nothing changes.
    static bool SetLanguage(std::string_view code, bool store = true);
    // The languages with a table, the default first, then by code.
    static std::vector<std::string> Available();
    // The one after the current in Available(), round to the first.
    static std::string NextLanguage();
    // Rises whenever the texts change (LocalizedText relabels on it).
    static uint64_t revision();
    // Called after every switch of language, in the order added (the screen manager relabels
    // the open screens). The id removes it again.
    static int AddLanguageListener(std::function<void()> listener);
    static void RemoveLanguageListener(int id);

    static int32_t PackCode(std::string_view code);
    static std::string UnpackCode(int32_t packed);
};

}  // namespace spinhole
