// Which help contents file the help window reads, by the interface language.

#include "models/HelpContents.h"
#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(HelpContentsChoice, OwnFileFirstThenTheShippedOneOfTheLanguage) {
    InMemoryFileSystem fs;
    const DataFolder folders(U"/home/user/.config/vantor/", U"/home/user/.local/state/vantor/",
                             U"/usr/share/vantor/");
    const auto put = [&fs](const Text& path) {
        ASSERT_TRUE(fs.createFolders(path.substr(0, path.rfind(U'/') + 1)));
        ASSERT_TRUE(fs.writeFileAtomic(path, "[Help1]\r\nline1=x\r\n"));
    };
    const auto choice = [&](InterfaceLanguage language) {
        return HelpContentsFor(folders, language, fs).value_or(U"none");
    };
    EXPECT_EQ(choice(InterfaceLanguage::English), U"none");
    put(U"/usr/share/vantor/Vantor.cnt");
    // Without the English contents the Russian ones are better than none.
    EXPECT_EQ(choice(InterfaceLanguage::English), U"/usr/share/vantor/Vantor.cnt");
    put(U"/usr/share/vantor/lang/English.cnt");
    EXPECT_EQ(choice(InterfaceLanguage::English), U"/usr/share/vantor/lang/English.cnt");
    EXPECT_EQ(choice(InterfaceLanguage::Russian), U"/usr/share/vantor/Vantor.cnt");
    put(U"/home/user/.config/vantor/lang/English.cnt");
    EXPECT_EQ(choice(InterfaceLanguage::English), U"/home/user/.config/vantor/lang/English.cnt");
    put(U"/home/user/.config/vantor/Vantor.cnt");
    EXPECT_EQ(choice(InterfaceLanguage::English), U"/home/user/.config/vantor/Vantor.cnt");
    EXPECT_EQ(choice(InterfaceLanguage::Russian), U"/home/user/.config/vantor/Vantor.cnt");
}

} // namespace
} // namespace vantor
