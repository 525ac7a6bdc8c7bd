#include "platform/DataFolder.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(DataFolder, VantorHomeWinsOverEverything) {
    test::TempFolder exe;
    exe.write("Vantor.ini", "");
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", "/srv/vantor");
    const auto folders = DataFolder::fromEnvironment(exe.path());
    EXPECT_EQ(folders.data(), U"/srv/vantor/");
    EXPECT_EQ(folders.state(), U"/srv/vantor/");
    EXPECT_EQ(folders.dataFile(U"Vantor.ini"), U"/srv/vantor/Vantor.ini");
}

TEST(DataFolder, PortableWhenTheExecutableFolderHoldsASettingsFile) {
    test::TempFolder exe;
    exe.write("Vantor.ini", "");
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", nullptr);
    const auto folders = DataFolder::fromEnvironment(exe.path());
    EXPECT_EQ(folders.data(), exe.path());
    EXPECT_EQ(folders.state(), exe.path());
}

TEST(DataFolder, XdgFoldersOtherwise) {
    test::TempFolder exe;
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("XDG_STATE_HOME", "/state");
    auto folders = DataFolder::fromEnvironment(exe.path());
    EXPECT_EQ(folders.data(), U"/cfg/vantor/");
    EXPECT_EQ(folders.state(), U"/state/vantor/");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_STATE_HOME", nullptr);
    env.set("HOME", "/home/u");
    folders = DataFolder::fromEnvironment(exe.path());
    EXPECT_EQ(folders.data(), U"/home/u/.config/vantor/");
    EXPECT_EQ(folders.state(), U"/home/u/.local/state/vantor/");
}

TEST(DataFolder, ShippedFilesPreferTheDataFolderCopy) {
    test::TempFolder data;
    test::TempFolder share;
    share.write("Vantor.cnt", "installed");
    DataFolder folders(data.path(), data.path(), share.path());
    EXPECT_EQ(folders.shippedFile(U"Vantor.cnt"), share.path() + U"Vantor.cnt");
    data.write("Vantor.cnt", "own");
    EXPECT_EQ(folders.shippedFile(U"Vantor.cnt"), data.path() + U"Vantor.cnt");
    EXPECT_EQ(folders.shippedFile(U"none.lng"), std::nullopt);
}

} // namespace
} // namespace vantor
