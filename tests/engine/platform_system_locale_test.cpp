// The system's language from the locale variables: LANGUAGE, LC_ALL, LC_MESSAGES and LANG in
// that order, the first one set deciding; C and POSIX name no language.
#include "engine/platform/system_locale.h"

#include <gtest/gtest.h>

namespace eng::platform {
namespace {

TEST(PlatformSystemLocale, TheFirstVariableSetDecidesAndCOrPosixNameNone) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, ""},                   // nothing set
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"},  // LANG alone
        {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "zh_TW.UTF-8"},
        {"zh_CN:en_US", "en_US.UTF-8", nullptr, nullptr, "zh_CN"},  // a list: its first
        {"", "", "", "en_GB.UTF-8", "en_GB.UTF-8"},                 // empty counts as unset
        {nullptr, nullptr, nullptr, "C", ""},
        {nullptr, nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, "POSIX", nullptr, "zh_CN.UTF-8", ""},  // set, naming no language
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocaleVariables(c.language, c.lcAll, c.lcMessages, c.lang),
                  c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

}  // namespace
}  // namespace eng::platform
