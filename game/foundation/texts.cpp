/*
 * Looks up player texts and switches languages, with all tables kept in one State per engine.
 * Lookups, SetLanguage and revision() first pass through Ready(), which works out the wanted code
 * (run override, then stored setting, then system language) and reloads the current table when
 * that differs from the loaded code. A switch therefore only changes the override or the setting
 * and calls Ready() again; a raised revision tells it that the listeners must be called. Codes
 * travel to and from the integer setting through PackCode and UnpackCode.
 */
#include "game/foundation/texts.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/system_language.h"

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// The tables of the running engine, kept with it: each engine starts afresh.
struct State {
    bool loaded = false;
    std::string override;  // a language chosen for this run only
    // Empty until the first Ready(). It holds the code last asked for, even when its table failed
    // to load.
    std::string loadedCode;
    Table current;
    Table fallback;  // Chinese
    Table missing;   // keys shown as themselves, logged once
    // Starts above 0, so a reader whose remembered revision is 0 sees its first check as a change.
    uint64_t revision = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListener = 0;
};

State& state() {
    return eng::Engine::Get().context().Local<State>();
}

const std::string& SettingKey() {
    static const std::string key(kLanguageSettingKey);
    return key;
}

// One field of a line: plain, or quoted with "" for a quote. "\n" in a text is a line break.
std::string Unescape(std::string_view field) {
    std::string out;
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
        for (size_t i = 0; i < field.size(); ++i) {
            out += field[i];
            // Skips the second quote of a pair: "say ""hi""" becomes say "hi".
            if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
        }
    } else {
        out = std::string(field);
    }
    std::string result;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += out[i];
        }
    }
    return result;
}

// Clears `out` before anything can fail, so after a false return lookups fall through to the
// default table. Rows are cut at line breaks before quotes are looked at, so a quoted text cannot
// span lines and writes its breaks as \n. When a key occurs twice, the later row wins.
bool LoadTable(std::string_view code, Table& out) {
    out.clear();
    const std::string path = "Texts/" + std::string(code);
    std::string text;
    const eng::TextAsset* asset =
        eng::Engine::Current() ? eng::Resources::Load<eng::TextAsset>(path) : nullptr;
    if (asset) {
        text = asset->text();
    } else if (auto file = eng::ReadTextFile(std::string(SPINHOLE_ASSETS_DIR) + "/" + path + ".csv",
                                             eng::file_caps::kTable)) {
        text = std::move(*file);  // an engine without assets (tests): the build's own tables
    } else {
        return false;
    }
    size_t start = 0;
    bool header = true;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view row(text.data() + start, end - start);
        start = end + 1;
        // Counted before blank rows are skipped, so the warning's number matches the line in the
        // file.
        ++line;
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty()) continue;
        if (header) {  // "key,text"
            header = false;
            // Only the first non-empty row can be the header; if it does not begin with "key," it
            // is read as data.
            if (row.rfind("key,", 0) == 0) continue;
        }
        // Only the first comma separates, so "a.b,Yes, please" gives the text "Yes, please"
        // without quotes.
        const size_t comma = row.find(',');
        if (comma == std::string_view::npos || comma == 0) {
            eng::Log::Warning("texts: " + path + " line " + std::to_string(line) +
                              " has no key,text; skipped");
            continue;
        }
        out[std::string(row.substr(0, comma))] = Unescape(row.substr(comma + 1));
    }
    return true;
}

std::string StoredOrOverride(const State& s) {
    if (!s.override.empty()) return s.override;
    const std::string system = LanguageForSystem(eng::SystemLanguage());
    // The system's language is the default for an unset setting; a stored number that unpacks to
    // no valid code also ends up there.
    const std::string code =
        Texts::UnpackCode(eng::PlayerPrefs::GetInt(SettingKey(), Texts::PackCode(system)));
    return code.empty() ? system : code;
}

// Brings the tables in line with the running engine and the chosen language.
State& Ready() {
    State& s = state();
    if (!s.loaded) {
        // Set before loading, so a missing default table is warned about once and not tried again
        // at every lookup.
        s.loaded = true;
        if (!LoadTable(kDefaultLanguage, s.fallback))
            eng::Log::Warning("texts: no table Texts/" + std::string(kDefaultLanguage));
        ++s.revision;
    }
    const std::string code = StoredOrOverride(s);
    if (code != s.loadedCode) {
        // Recorded before the load for the same reason: a code without a table would otherwise be
        // reloaded and logged on each call.
        s.loadedCode = code;
        if (code == kDefaultLanguage) {
            // The fallback already holds the default language, so a second copy is not needed.
            s.current.clear();
        } else if (!LoadTable(code, s.current)) {
            eng::Log::Warning("texts: no table Texts/" + code + "; showing " +
                              std::string(kDefaultLanguage));
        }
        ++s.revision;
    }
    return s;
}

}  // namespace

std::string LanguageForSystem(std::string_view systemTag) {
    // The size test comes before systemTag[2] is read. The separator check accepts "zh" and
    // "zh-CN" but not a longer word such as "zha".
    const bool chinese = systemTag.size() >= 2 && (systemTag[0] == 'z' || systemTag[0] == 'Z') &&
                         (systemTag[1] == 'h' || systemTag[1] == 'H') &&
                         (systemTag.size() == 2 || systemTag[2] == '-' || systemTag[2] == '_' ||
                          systemTag[2] == '.' || systemTag[2] == '@');
    return std::string(chinese ? kDefaultLanguage : kOtherSystemsLanguage);
}

const std::string& Tr(std::string_view key) {
    State& s = Ready();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    if (auto it = s.fallback.find(key); it != s.fallback.end()) return it->second;
    auto it = s.missing.find(key);
    if (it == s.missing.end()) {
        eng::Log::Warning("texts: no text for " + std::string(key));
        // Map nodes stay in place when others are added, so references returned earlier remain
        // valid.
        it = s.missing.emplace(std::string(key), std::string(key)).first;
    }
    return it->second;
}

std::string_view ConfigText(std::string_view table, std::string_view id, std::string_view column,
                            std::string_view text) {
    State& s = Ready();
    // With no tables at all, spares building the key. The view returned here, as at the end, is
    // the caller's own text and lives only as long as that does.
    if (s.current.empty() && s.fallback.empty()) return text;
    std::string key;
    key.reserve(table.size() + id.size() + column.size() + 2);
    key.append(table).append(".").append(id).append(".").append(column);
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    // The default language's table may lay out a config text too (line breaks, which config
    // cells cannot hold).
    if (auto it = s.fallback.find(key); it != s.fallback.end()) return it->second;
    return text;
}

std::string Texts::language() {
    Ready();
    return state().loadedCode.empty() ? std::string(kDefaultLanguage) : state().loadedCode;
}

int Texts::AddLanguageListener(std::function<void()> listener) {
    State& s = state();
    // Ids start at 1 and are not reused after a removal.
    s.listeners.emplace_back(++s.nextListener, std::move(listener));
    return s.nextListener;
}

void Texts::RemoveLanguageListener(int id) {
    auto& listeners = state().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

bool Texts::SetLanguage(std::string_view code, bool store) {
    State& s = Ready();
    // Taken after Ready() has settled any pending change, so the later comparison sees only this
    // switch. Choosing the language already shown calls no listener and still returns true.
    const uint64_t before = s.revision;
    const auto available = Available();
    if (std::find(available.begin(), available.end(), code) == available.end()) {
        eng::Log::Warning("texts: no language " + std::string(code));
        return false;
    }
    if (store) {
        // An override left in place would win over the setting just stored.
        s.override.clear();
        eng::PlayerPrefs::SetInt(SettingKey(), PackCode(code));
    } else {
        s.override = std::string(code);
    }
    if (Ready().revision != before) {
        // A listener may add or remove listeners: call a copy.
        const auto listeners = s.listeners;
        for (const auto& [id, listener] : listeners) listener();
    }
    return true;
}

std::vector<std::string> Texts::Available() {
    std::vector<std::string> codes;
    const eng::Engine* engine = eng::Engine::Current();
    if (engine) {
        std::error_code error;
        // With the error code, a folder that cannot be opened gives an empty listing instead of an
        // exception.
        const std::filesystem::path dir =
            std::filesystem::path(eng::Engine::Get().assets().rootDir()) / "Texts";
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            if (entry.path().extension() != ".csv") continue;
            const std::string code = entry.path().stem().string();
            // A code that cannot be packed could not be stored as the setting, so its table is not
            // offered.
            if (PackCode(code) != 0) codes.push_back(code);
        }
    }
    std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
        if ((a == kDefaultLanguage) != (b == kDefaultLanguage)) return a == kDefaultLanguage;
        return a < b;
    });
    // Keeps the list non-empty with the default first, even without an engine or tables;
    // NextLanguage relies on this for front().
    if (codes.empty() || codes.front() != kDefaultLanguage)
        codes.insert(codes.begin(), std::string(kDefaultLanguage));
    return codes;
}

std::string Texts::NextLanguage() {
    const auto codes = Available();
    const std::string now = language();
    auto it = std::find(codes.begin(), codes.end(), now);
    // `it` is advanced only when the current code was found; an unlisted code and the last one
    // both lead to the first.
    if (it == codes.end() || ++it == codes.end()) return codes.front();
    return *it;
}

uint64_t Texts::revision() {
    return Ready().revision;
}

// Puts the first letter in the lowest byte: "zh" is 0x7A + (0x68 << 8) = 26746. 0 means the code
// is empty, too long or has a character outside the accepted set.
int32_t Texts::PackCode(std::string_view code) {
    if (code.empty() || code.size() > 4) return 0;
    uint32_t packed = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!ok) return 0;
        packed |= static_cast<uint32_t>(static_cast<unsigned char>(c)) << (8 * i);
    }
    return static_cast<int32_t>(packed);
}

std::string Texts::UnpackCode(int32_t packed) {
    std::string code;
    auto bits = static_cast<uint32_t>(packed);
    for (int i = 0; i < 4 && bits != 0; ++i, bits >>= 8) code += static_cast<char>(bits & 0xFFu);
    // Packing the result again rejects numbers PackCode could not have made, such as one with a
    // zero byte below a letter.
    return PackCode(code) == packed ? code : std::string();
}

}  // namespace spinhole
