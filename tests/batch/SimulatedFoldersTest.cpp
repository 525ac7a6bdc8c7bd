#include "batch/SimulatedFolders.h"

#include "engine/OperatorRun.h"

#include "fixtures/MediaFixtures.h"
#include "metadata/VideoMetadata.h"
#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace vantor {
namespace {

class CountingFileSystem : public InMemoryFileSystem {
public:
    int opens = 0;
    int pathReads = 0;
    std::unique_ptr<ReadableFile> openRead(const Text& path, FsResult* result) override {
        ++opens;
        return InMemoryFileSystem::openRead(path, result);
    }
    std::optional<std::string> readRange(const Text& path, std::uint64_t offset,
                                         std::size_t length) override {
        ++pathReads;
        return InMemoryFileSystem::readRange(path, offset, length);
    }
};

// The operators of a planned run read through the simulation: a reader that reads a file in
// several places opens the real file once, as it does outside a run.
TEST(SimulatedFolders, AReaderOpensTheRealFileOnceForAllItsReads) {
    CountingFileSystem real;
    ASSERT_TRUE(real.createFolders(U"/videos"));
    ASSERT_TRUE(real.writeFileAtomic(U"/videos/clip.mp4", test::mediaFixture("clip.mp4")));
    SimulatedFolders simulation(real);
    VideoMetadata video(simulation);
    ASSERT_TRUE(video.Load(U"/videos/clip.mp4"));
    EXPECT_TRUE(video.Valid()) << toUtf8Lossless(video.Error());
    EXPECT_EQ(video.Width(), 32u);
    EXPECT_EQ(real.opens, 1);
    EXPECT_EQ(real.pathReads, 0);

    FsResult result;
    EXPECT_EQ(simulation.openRead(U"/videos/none.mp4", &result), nullptr);
    EXPECT_EQ(result.error, ENOENT);
}

// A folder of three files of the run (a.t, b.t, c.t), one file outside it (d.t) and a folder.
struct PlannedFolder {
    InMemoryFileSystem real;
    SimulatedFolders sim{real};
    std::vector<Text> names;

    explicit PlannedFolder(const std::vector<Text>& extra = {}) {
        EXPECT_TRUE(real.createFolders(U"/f/sub"));
        for (const Text& name : std::vector<Text>{U"a.t", U"b.t", U"c.t", U"d.t"}) {
            EXPECT_TRUE(real.writeFileAtomic(U"/f/" + name, "x"));
        }
        for (const Text& name : extra) {
            EXPECT_TRUE(real.writeFileAtomic(U"/f/" + name, "x"));
        }
        sim.simulate(U"/f/");
        for (std::uint32_t i = 0; i < 3; ++i) {
            sim.makeRunFile(U"/f/" + Text(1, U'a' + i) + U".t", i);
        }
        sim.relocated = [this](const SimulatedFolders::Entry& entry, TextView folder,
                               TextView name) {
            EXPECT_EQ(folder, U"/f/");
            EXPECT_EQ(entry.kind, SimulatedFolders::Entry::Kind::RunFile);
            names.push_back(Text(name));
        };
    }
    std::vector<Text> listing() {
        std::vector<Text> out;
        for (const DirEntry& e : sim.list(U"/f/", false)) {
            out.push_back(e.name);
        }
        return out;
    }
};

// All the files of the run take their temporary names at once, as one move after another
// would leave them; not when a name of the folder already has the prefix or a file of the run
// is missing.
TEST(SimulatedFolders, AllRunFilesTakeTheirTemporaryNamesAtOnceOnlyWhenNoneCanFail) {
    const Text prefix(kTempPrefix);
    PlannedFolder once;
    PlannedFolder each;
    ASSERT_TRUE(once.sim.moveRunFilesToTemporaryNames(U"/f/", 3));
    for (const Text& name : std::vector<Text>{U"a.t", U"b.t", U"c.t"}) {
        ASSERT_TRUE(each.sim.move(U"/f/" + name, U"/f/" + prefix + name));
    }
    EXPECT_EQ(once.listing(), each.listing());
    EXPECT_EQ(once.sim.freedCount(U"/f/"), each.sim.freedCount(U"/f/"));
    std::sort(once.names.begin(), once.names.end());
    EXPECT_EQ(once.names, each.names);
    const auto moved = once.sim.entryAt(U"/f/" + prefix + U"b.t");
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->file, 1u);
    EXPECT_FALSE(once.sim.exists(U"/f/b.t"));
    EXPECT_TRUE(once.sim.exists(U"/f/d.t"));

    for (const auto& [extra, count] : std::vector<std::pair<Text, std::size_t>>{
             {prefix + U"z.t", 3}, // a prefixed name outside the run
             {prefix + U"a.t", 3}, // a's temporary name is taken
             {U"e.t", 4},          // a file of the run was never found
         }) {
        PlannedFolder refused({extra});
        const auto before = refused.listing();
        const auto freed = refused.sim.freedCount(U"/f/");
        EXPECT_FALSE(refused.sim.moveRunFilesToTemporaryNames(U"/f/", count))
            << toUtf8Lossless(extra);
        EXPECT_EQ(refused.listing(), before);
        EXPECT_EQ(refused.sim.freedCount(U"/f/"), freed);
        EXPECT_TRUE(refused.names.empty());
    }
}

} // namespace
} // namespace vantor
