#include "storage/LanguageChoice.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::TempFolder;
using test::utf8;

TEST(LanguageChoice, OwnFileWinsThenTheLocalesShippedFile) {
    TempFolder data;
    TempFolder shipped;
    shipped.write("English.lng", "[Messages]\r\n");
    PosixFileSystem fs;
    const std::vector<Text> folders{data.path() + U"lang/", shipped.path()};
    struct Case {
        const char32_t* locale;
        bool shippedExpected;
    };
    // Russian is built in; every other locale reads the shipped English file.
    const Case cases[] = {
        {U"en_US.UTF-8", true},
        {U"en", true},
        {U"EN_gb", true},
        {U"en@euro", true},
        {U"ru_RU.UTF-8", false},
        {U"ru", false},
        {U"RU_ua", false},
        {U"ru@latin", false},
        {U"de_DE.UTF-8", true},
        {U"C.UTF-8", true},
        {U"C", true},
        {U"POSIX", true},
        {U"", true},
        {U"rus", true},
        {U"uk_UA.UTF-8", true},
    };
    for (const Case& c : cases) {
        const auto chosen = chooseLanguageFile(data.path(), folders, c.locale, fs);
        if (c.shippedExpected) {
            EXPECT_EQ(chosen, shipped.path() + U"English.lng") << utf8(c.locale);
        } else {
            EXPECT_EQ(chosen, std::nullopt) << utf8(c.locale);
        }
    }
    data.write("Vantor.lng", "[Messages]\r\n");
    EXPECT_EQ(chooseLanguageFile(data.path(), folders, U"en_US.UTF-8", fs),
              data.path() + U"Vantor.lng");
    EXPECT_EQ(chooseLanguageFile(data.path(), folders, U"ru_RU.UTF-8", fs),
              data.path() + U"Vantor.lng");
}

TEST(LanguageChoice, LocaleOfMessagesComesFromLanguageThenLcAllThenLcMessagesThenLang) {
    test::ScopedEnvironment env;
    env.set("LANGUAGE", nullptr);
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", nullptr);
    EXPECT_EQ(utf8(messagesLocale()), "");
    env.set("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(utf8(messagesLocale()), "ru_RU.UTF-8");
    env.set("LC_MESSAGES", "en_GB.UTF-8");
    EXPECT_EQ(utf8(messagesLocale()), "en_GB.UTF-8");
    env.set("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(utf8(messagesLocale()), "de_DE.UTF-8");
    env.set("LANGUAGE", "ru:en_GB:de");
    EXPECT_EQ(utf8(messagesLocale()), "ru");
    env.set("LANGUAGE", "");
    EXPECT_EQ(utf8(messagesLocale()), "de_DE.UTF-8");
    // A list whose first entry is empty names no language.
    env.set("LANGUAGE", ":ru");
    EXPECT_EQ(utf8(messagesLocale()), "de_DE.UTF-8");
    env.set("LC_ALL", "");
    env.set("LANGUAGE", nullptr);
    EXPECT_EQ(utf8(messagesLocale()), "en_GB.UTF-8");
}

} // namespace
} // namespace vantor
