#include "metadata/ByteReader.h"

#include "platform/InMemoryFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

const std::string kBytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

TEST(ByteReader, NumbersInAFixedOrderOrInTheReadersOwn) {
    ByteReader little(kBytes);
    EXPECT_EQ(little.u16(), 0x0201u);
    EXPECT_EQ(little.u32(), 0x06050403u);
    ByteReader big(kBytes, ByteOrder::BigEndian);
    EXPECT_EQ(big.u16(), 0x0102u);
    EXPECT_EQ(big.u32(), 0x03040506u);
    // The fixed-order reads do not depend on the reader's order.
    EXPECT_EQ(big.u16le(), 0x0807u);

    ByteReader changed(kBytes);
    changed.setByteOrder(ByteOrder::BigEndian);
    ByteReader slice = changed.slice(4);
    EXPECT_EQ(slice.u32(), 0x01020304u); // a slice keeps the order
    EXPECT_EQ(changed.u24be(), 0x050607u);
    EXPECT_FALSE(changed.failed());
}

TEST(ByteReader, AFailedReadGivesZeroAndStaysFailed) {
    ByteReader reader(kBytes.substr(0, 3), ByteOrder::BigEndian);
    EXPECT_EQ(reader.u32(), 0u);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.u8(), 0u); // a byte is left, but the failure sticks
    EXPECT_EQ(reader.slice(1).size(), 0u);
    EXPECT_EQ(reader.bytes(1), "");
}

TEST(ByteSource, ReadsAFileAWindowAtATimeAndSaysWhereItsBytesComeFrom) {
    InMemoryFileSystem fs;
    ASSERT_TRUE(fs.putFile(U"/f", kBytes));
    auto file = ByteSource::open(fs, U"/f");
    ASSERT_TRUE(file);
    ASSERT_NE(file->path(), nullptr);
    EXPECT_EQ(*file->path(), U"/f");
    EXPECT_EQ(file->read(6, 4)->all(), "\x07\x08"); // cut at the end of the file
    EXPECT_EQ(file->read(8, 4)->size(), 0u);
    EXPECT_FALSE(ByteSource::open(fs, U"/missing"));

    const ByteSource memory(kBytes);
    EXPECT_EQ(memory.path(), nullptr);
    EXPECT_EQ(memory.memory(), kBytes);
}

} // namespace
} // namespace vantor
