// The reader's byte orders and its behaviour at the end of the data.
#include <gtest/gtest.h>

#include <stdexcept>

#include "resources/loads/ByteStreamReader.h"

namespace {

using orv::ByteStreamReader;

ByteStreamReader Over(const std::string& bytes) { return ByteStreamReader(std::vector<std::uint8_t>(bytes.begin(), bytes.end())); }

TEST(ByteStreamReaderTest, ReadsInTheDataBufferByteOrders) {
    auto r = Over(std::string("\x01\xFF\xFF\x34\x12\xFE\xFF\xFF\xFF\x3F\x80\x00\x00"
                              "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                              "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                              29));
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInt16(), -1);
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_FLOAT_EQ(r.ReadFloat(), 1.0f);   // big-endian
    EXPECT_DOUBLE_EQ(r.ReadDouble(), 1.0);  // little-endian
    EXPECT_EQ(r.ReadInt64(), "-1");
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteStreamReaderTest, ReadsPastTheEndFailAndConsumeNothing) {
    auto r = Over(std::string("\x05\x00" "abc", 5));
    EXPECT_THROW(r.ReadUTF(), std::out_of_range);  // claims 5 bytes, 3 remain
    EXPECT_EQ(r.position(), 0u);
    EXPECT_THROW(r.ReadBytes(6), std::out_of_range);
    EXPECT_THROW(r.ReadBytes(-1), std::out_of_range);
    EXPECT_THROW(r.ReadBytes(1ll << 62), std::out_of_range);  // never allocated
    EXPECT_EQ(r.ReadString(0), "");
    r.SetPosition(2);
    EXPECT_EQ(r.ReadString(3), "abc");
    EXPECT_THROW(r.ReadByte(), std::out_of_range);
    EXPECT_THROW(r.SetPosition(6), std::out_of_range);
    r.Close();
    EXPECT_THROW(r.position(), std::logic_error);
}

}  // namespace
