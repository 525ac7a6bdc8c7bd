// The language of the program's messages, chosen from the environment of a separate process the
// way gettext chooses it.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

using test::ProgramEnvironment;
using test::TempFolder;

constexpr char kRussian[] = "Неправильно введен номер шаблона: 9";
constexpr char kEnglish[] = "Wrong script number: 9";

// The first line the program writes to standard error for a script number it does not have,
// without the program's name in front of it.
std::string wrongNumberMessage(const TempFolder& home, const ProgramEnvironment& environment) {
    TempFolder dir;
    const auto r = test::runProgram({"9", "m", "skip", dir.bytes()}, home.bytes(), environment);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err.rfind("vantor: ", 0), 0u) << r.err;
    return r.err.substr(8, r.err.find('\n') - 8);
}

TEST(InterfaceLanguage, LanguageThenLcAllThenLcMessagesThenLangRussianOnlyForRu) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, kEnglish},
        {nullptr, nullptr, nullptr, "C", kEnglish},
        {nullptr, nullptr, nullptr, "POSIX", kEnglish},
        {nullptr, nullptr, nullptr, "C.UTF-8", kEnglish},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", kEnglish},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", kEnglish},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", kRussian},
        {nullptr, nullptr, "ru_RU.UTF-8", "C.UTF-8", kRussian},
        {nullptr, nullptr, "C", "ru_RU.UTF-8", kEnglish},
        {nullptr, "C", nullptr, "ru_RU.UTF-8", kEnglish},
        {nullptr, "ru_UA.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", kRussian},
        {"ru:en", "C.UTF-8", nullptr, "C.UTF-8", kRussian},
        {"de:ru", nullptr, nullptr, "ru_RU.UTF-8", kEnglish},
        {"", nullptr, nullptr, "ru_RU.UTF-8", kRussian},
    };
    TempFolder home;
    for (const Case& c : cases) {
        auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        const ProgramEnvironment environment{{"LANGUAGE", value(c.language)},
                                             {"LC_ALL", value(c.lcAll)},
                                             {"LC_MESSAGES", value(c.lcMessages)},
                                             {"LANG", value(c.lang)}};
        EXPECT_EQ(wrongNumberMessage(home, environment), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "-")
            << " LC_ALL=" << (c.lcAll ? c.lcAll : "-")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
            << " LANG=" << (c.lang ? c.lang : "-");
    }
}

TEST(InterfaceLanguage, ALanguageFileInTheDataFolderWinsOverEveryLocale) {
    TempFolder home;
    home.write("Vantor.lng", "[Messages]\r\nLang41=Numéro de script erroné : %s\r\n");
    for (const char* locale : {"ru_RU.UTF-8", "en_US.UTF-8", "C"}) {
        EXPECT_EQ(wrongNumberMessage(home, {{"LANGUAGE", std::nullopt}, {"LANG", locale}}),
                  "Numéro de script erroné : 9")
            << locale;
    }
}

} // namespace
} // namespace vantor
