// Language tables: the system's language until the player chooses (the tests' system speaks
// Chinese), Chinese as the fallback, a table per language found by its file, the stored
// choice, a run's override that is not stored, and broken input.
#include "game/foundation/texts.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/core/system_language.h"

namespace spinhole {
namespace {

// An assets folder of our own with three small tables.
struct TextsTest : ::testing::Test {
    // The test's name is part of the path, which keeps the folders of different tests apart. It is
    // already known here because the fixture is built anew for each test.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("spinhole_texts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<eng::Engine> engine;

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Texts" / name) << text;
    }
    void SetUp() override {
        std::filesystem::create_directories(dir / "Texts");
        Write("zh.csv",
              "key,text\nlanguage.name,中文\ngreet,你好\nscore,最高得分：{0}\n"
              "two,\"甲,乙\"\nlines,一\\n二\nGuideConfig.2.desc,小心\\n点击\n");
        Write("en.csv",
              "key,text\nlanguage.name,English\ngreet,Hello\nbroken line\n"
              "ShopConfig.2.name,Blaze\n");
        Write("fr.csv", "key,text\nlanguage.name,Français\ngreet,Bonjour\n");
        Write("notes.txt", "not a table");
        eng::EngineOptions options;
        options.assetsDir = dir.string();
        engine = std::make_unique<eng::Engine>(std::move(options));
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(TextsTest, ChineseByDefaultWithQuotedAndMultiLineTexts) {
    EXPECT_EQ(Texts::language(), "zh");
    EXPECT_EQ(Tr("greet"), "你好");
    EXPECT_EQ(Tr("two"), "甲,乙");
    EXPECT_EQ(Tr("lines"), "一\n二");
    EXPECT_EQ(Tr("nothing.here"), "nothing.here");       // shown as the key, logged
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Language"));  // nothing stored until chosen
}

TEST_F(TextsTest, EveryTableFileIsALanguageAndMissingKeysFallBackToChinese) {
    // Chinese leads the list and the others follow.
    EXPECT_EQ(Texts::Available(), (std::vector<std::string>{"zh", "en", "fr"}));
    ASSERT_TRUE(Texts::SetLanguage("fr"));
    EXPECT_EQ(Tr("greet"), "Bonjour");
    EXPECT_EQ(Tr("score"), "最高得分：{0}");
    // French is the last of the three, so the next one wraps round to the first. Asking does not
    // switch: the stored code read below is still French.
    EXPECT_EQ(Texts::NextLanguage(), "zh");
    EXPECT_EQ(Texts::UnpackCode(eng::PlayerPrefs::GetInt("Language", 0)), "fr");
}

TEST_F(TextsTest, ConfigTextsAreReplacedOnlyWhereTheTableHasThem) {
    // The lookup key is built from table, id and field, here ShopConfig.2.name. The last argument
    // is the text returned when the current table has no such row, as for id 3 below.
    EXPECT_EQ(ConfigText("ShopConfig", "2", "name", "烈焰"), "烈焰");
    Texts::SetLanguage("en");
    EXPECT_EQ(ConfigText("ShopConfig", "2", "name", "烈焰"), "Blaze");
    EXPECT_EQ(ConfigText("ShopConfig", "3", "name", "寒冰"), "寒冰");
}

// The default language's table may lay a config text out over lines; a language that has
// its own text for the key keeps it.
TEST_F(TextsTest, TheDefaultTableLaysOutConfigTextsForEveryLanguageWithoutOne) {
    EXPECT_EQ(ConfigText("GuideConfig", "2", "desc", "小心点击"), "小心\n点击");
    Texts::SetLanguage("en");
    EXPECT_EQ(ConfigText("GuideConfig", "2", "desc", "小心点击"), "小心\n点击");
    EXPECT_EQ(ConfigText("ShopConfig", "2", "name", "烈焰"), "Blaze");
}

TEST_F(TextsTest, ARunsOverrideIsNotStoredAndUnknownLanguagesChangeNothing) {
    const uint64_t before = Texts::revision();
    EXPECT_TRUE(Texts::SetLanguage("en", false));
    EXPECT_EQ(Tr("greet"), "Hello");
    EXPECT_GT(Texts::revision(), before);
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Language"));
    EXPECT_FALSE(Texts::SetLanguage("xx"));
    // A code that would lead out of the folder is refused just like an unknown one, and English
    // stays in use.
    EXPECT_FALSE(Texts::SetLanguage("../zh"));
    EXPECT_EQ(Texts::language(), "en");
}

TEST_F(TextsTest, AStoredLanguageWithoutATableShowsChinese) {
    // Written straight to the preferences because SetLanguage refuses a language without a table.
    // The code itself is well formed; only its file is absent.
    eng::PlayerPrefs::SetInt("Language", Texts::PackCode("de"));
    EXPECT_EQ(Tr("greet"), "你好");
    eng::PlayerPrefs::SetInt("Language", -7);  // not a code at all
    EXPECT_EQ(Tr("greet"), "你好");
}

TEST(TextsSystem, ChineseSystemsGetChineseAndEveryOtherEnglish) {
    for (const char* tag : {"zh", "zh-CN", "zh-Hans-CN", "zh_TW.UTF-8", "ZH-hk", "zh@pinyin"})
        EXPECT_EQ(LanguageForSystem(tag), "zh") << tag;
    for (const char* tag : {"", "en", "en-US", "en_GB.UTF-8", "fr-FR", "zu", "zhx", "z"})
        EXPECT_EQ(LanguageForSystem(tag), "en") << tag;
}

// The first start follows the system; once the player chooses, the stored choice wins
// whatever the system says.
TEST_F(TextsTest, TheSystemDecidesUntilThePlayerChooses) {
    struct SystemLanguageScope {
        ~SystemLanguageScope() { eng::SetSystemLanguage("zh-CN"); }
    } restore;
    eng::SetSystemLanguage("en-US");
    EXPECT_EQ(Texts::language(), "en");
    EXPECT_EQ(Tr("greet"), "Hello");
    eng::SetSystemLanguage("");  // unset, C or POSIX
    EXPECT_EQ(Tr("greet"), "Hello");
    eng::SetSystemLanguage("zh_CN.UTF-8");
    EXPECT_EQ(Tr("greet"), "你好");
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("Language")) << "the system's pick is not stored";

    ASSERT_TRUE(Texts::SetLanguage("fr"));
    eng::SetSystemLanguage("en-US");
    EXPECT_EQ(Tr("greet"), "Bonjour");
    eng::SetSystemLanguage("zh-CN");
    EXPECT_EQ(Tr("greet"), "Bonjour");
}

// 0 stands for no code in both directions: a code that is empty, too long or holds other
// characters packs to 0, and 0 unpacks to an empty string. That is why 0 can serve as the default
// when the preference is read.
TEST(TextsCodes, PackAndUnpackRoundTripShortLetterCodesOnly) {
    for (const char* code : {"zh", "en", "fr", "pt-b"})
        EXPECT_EQ(Texts::UnpackCode(Texts::PackCode(code)), code);
    for (const char* bad : {"", "toolong", "z1", "../x"}) EXPECT_EQ(Texts::PackCode(bad), 0);
    EXPECT_EQ(Texts::UnpackCode(0), "");
}

}  // namespace
}  // namespace spinhole
