#include "platform/DataFolder.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(DataFolder, VantorHomeWinsOverEverything) {
    test::MemoryFolder exe;
    exe.write("Vantor.ini", "");
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", "/srv/vantor");
    const auto folders = DataFolder::fromEnvironment(exe.path(), exe.fs);
    EXPECT_EQ(folders.data(), U"/srv/vantor/");
    EXPECT_EQ(folders.state(), U"/srv/vantor/");
    EXPECT_EQ(folders.dataFile(U"Vantor.ini"), U"/srv/vantor/Vantor.ini");
}

TEST(DataFolder, PortableWhenTheExecutableFolderHoldsASettingsFile) {
    test::MemoryFolder exe;
    exe.write("Vantor.ini", "");
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", nullptr);
    const auto folders = DataFolder::fromEnvironment(exe.path(), exe.fs);
    EXPECT_EQ(folders.data(), exe.path());
    EXPECT_EQ(folders.state(), exe.path());
}

TEST(DataFolder, XdgFoldersOtherwise) {
    test::MemoryFolder exe;
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("XDG_STATE_HOME", "/state");
    auto folders = DataFolder::fromEnvironment(exe.path(), exe.fs);
    EXPECT_EQ(folders.data(), U"/cfg/vantor/");
    EXPECT_EQ(folders.state(), U"/state/vantor/");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("XDG_STATE_HOME", nullptr);
    env.set("HOME", "/home/u");
    folders = DataFolder::fromEnvironment(exe.path(), exe.fs);
    EXPECT_EQ(folders.data(), U"/home/u/.config/vantor/");
    EXPECT_EQ(folders.state(), U"/home/u/.local/state/vantor/");
}

TEST(DataFolder, ShippedFilesPreferTheDataFolderCopy) {
    test::MemoryFolder root;
    const Text data = root.path() + U"data/";
    const Text share = root.path() + U"share/";
    root.write("share/Vantor.cnt", "installed");
    DataFolder folders(data, data, share);
    EXPECT_EQ(folders.shippedFile(U"Vantor.cnt", root.fs), share + U"Vantor.cnt");
    root.write("data/Vantor.cnt", "own");
    EXPECT_EQ(folders.shippedFile(U"Vantor.cnt", root.fs), data + U"Vantor.cnt");
    EXPECT_EQ(folders.shippedFile(U"none.lng", root.fs), std::nullopt);
    EXPECT_TRUE(folders.ensureFolders(root.fs));
    EXPECT_TRUE(root.fs.isFolder(data));
}

TEST(DataFolder, TheShareFolderBesideTheExecutableServesAnyPrefix) {
    test::MemoryFolder root;
    test::ScopedEnvironment env;
    env.set("VANTOR_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", "/cfg");
    // Installed under one prefix, unpacked under another: each finds its own files.
    for (const Text& prefix : {root.path() + U"opt/vantor/", root.path() + U"unpacked/usr/"}) {
        root.write(toUtf8Lossless(prefix.substr(root.path().size())) + "share/vantor/Vantor.cnt");
        const auto folders = DataFolder::fromEnvironment(prefix + U"bin/", root.fs);
        EXPECT_EQ(folders.share(), prefix + U"share/vantor/");
        EXPECT_EQ(folders.shippedFile(U"Vantor.cnt", root.fs), prefix + U"share/vantor/Vantor.cnt");
        // A data folder of its own leaves the share folder where the program is.
        env.set("VANTOR_HOME", "/srv/vantor");
        EXPECT_EQ(DataFolder::fromEnvironment(prefix + U"bin", root.fs).share(),
                  prefix + U"share/vantor/");
        env.set("VANTOR_HOME", nullptr);
    }
    // Without it (a program run from its build folder), the configured prefix's folder.
    EXPECT_EQ(DataFolder::fromEnvironment(root.path() + U"build/", root.fs).share(),
              U"" VANTOR_TEST_SHARE_DIR "/");
    EXPECT_EQ(DataFolder::fromEnvironment(Text(), root.fs).share(), U"" VANTOR_TEST_SHARE_DIR "/");
}

} // namespace
} // namespace vantor
