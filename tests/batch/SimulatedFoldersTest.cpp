#include "batch/SimulatedFolders.h"

#include "fixtures/MediaFixtures.h"
#include "metadata/VideoMetadata.h"
#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace vantor
