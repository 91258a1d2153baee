/*
 * Checks a byte buffer that is either a writer or a reader, chosen by its constructor: no
 * arguments for writing to memory, bytes for reading, a path for a file. The expected bytes are
 * spelled out because the byte order differs by type: integers are little-endian, floats
 * big-endian, and doubles are written and read in opposite orders. Both memory forms share one
 * position, which reads, writes and Seek move, and length() is what lies between it and the end.
 * Short input falls into two groups: some reads return a zero or empty value and consume nothing,
 * others throw.
 */
#include <fstream>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "scripthost/DataBuffer.h"

namespace {

using orv::DataBuffer;
using Bytes = std::vector<std::uint8_t>;

TEST(DataBuffer, WrittenByteLayouts) {
    struct Case {
        const char* what;
        std::function<void(DataBuffer&)> write;
        Bytes bytes;
    };
    // Single-byte values would hide a wrong order, so the integers use distinct bytes: 0x1234 must
    // come out as 34 12.
    const Case cases[] = {
        {"float 1.0 big-endian", [](DataBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0}},
        {"double 1.0 big-endian", [](DataBuffer& b) { b.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"int32 1", [](DataBuffer& b) { b.WriteInt32(1); }, {1, 0, 0, 0}},
        {"int32 -2", [](DataBuffer& b) { b.WriteInt32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint16", [](DataBuffer& b) { b.WriteUInt16(0x1234); }, {0x34, 0x12}},
        {"uint32", [](DataBuffer& b) { b.WriteUInt32(0xA1B2C3D4u); }, {0xD4, 0xC3, 0xB2, 0xA1}},
        {"int64 -1", [](DataBuffer& b) { b.WriteInt64(-1); }, Bytes(8, 0xFF)},
        {"boolean and byte",
         [](DataBuffer& b) {
             b.WriteBoolean(true);
             b.WriteBoolean(false);
             b.WriteByte(0xAB);
         },
         {1, 0, 0xAB}},
        {"buffer with count",
         [](DataBuffer& b) {
             // WriteBuffer puts a four-byte little-endian count before the data, here 2, 0, 0, 0.
             // WriteBytes and WriteString add no count, so their reader must know the size.
             b.WriteBuffer(Bytes{7, 8});
         },
         {2, 0, 0, 0, 7, 8}},
        {"bytes as they are", [](DataBuffer& b) { b.WriteBytes(std::string("\x00\x01", 2)); }, {0, 1}},
        {"ascii text, no length", [](DataBuffer& b) { b.WriteString("Hi"); }, {'H', 'i'}},
    };
    for (const auto& c : cases) {
        // A new buffer for each case, since writes append and earlier bytes would otherwise show
        // up in the result.
        DataBuffer buffer;
        c.write(buffer);
        EXPECT_EQ(buffer.ToBytes(), c.bytes) << c.what;
    }
}

TEST(DataBuffer, ReadsInTheirByteOrders) {
    DataBuffer floats(Bytes{0x3F, 0x80, 0, 0});
    EXPECT_EQ(floats.ReadFloat(), 1.0f);
    DataBuffer doubles(Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F});  // little-endian, unlike WriteDouble
    EXPECT_EQ(doubles.ReadDouble(), 1.0);
    // One buffer read in sequence: 4 + 2 + 4 + 1 + 1 = 12 bytes. The final length of 0 shows that
    // each read consumed exactly its own width.
    DataBuffer ints(Bytes{1, 0, 0, 0, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 2, 0xFF});
    EXPECT_EQ(ints.ReadInt32(), 1);
    EXPECT_EQ(ints.ReadUInt16(), 0x1234);
    EXPECT_EQ(ints.ReadUInt32(), 0xA1B2C3D4u);
    EXPECT_TRUE(ints.ReadBoolean());  // any non-zero byte
    EXPECT_EQ(ints.ReadByte(), 0xFF);
    EXPECT_EQ(ints.length(), 0u);
}

TEST(DataBuffer, ReadInt64NeedsAllEightBytes) {
    DataBuffer seven(Bytes(7, 0xFF));
    // The value comes back as decimal text. With seven bytes the result is "0" and the position
    // stays put, so only length() tells this from a stored zero.
    EXPECT_EQ(seven.ReadInt64(), "0");
    EXPECT_EQ(seven.length(), 7u);
    DataBuffer eight(Bytes(8, 0xFF));
    EXPECT_EQ(eight.ReadInt64(), "-1");
    // The last byte is the most significant; 0x7F keeps the sign bit clear, which gives the
    // largest int64.
    DataBuffer large(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(large.ReadInt64(), "9223372036854775807");
}

TEST(DataBuffer, CheckedReadsAtTheEndConsumeNothing) {
    DataBuffer buffer(Bytes{1, 2, 3});
    // Three bytes are too few for each of these reads. Since none consumes anything, the three
    // bytes can still be read afterwards.
    EXPECT_EQ(buffer.ReadInt32(), 0);
    EXPECT_EQ(buffer.ReadUInt32(), 0u);
    EXPECT_EQ(buffer.ReadDouble(), 0.0);
    EXPECT_EQ(buffer.ReadString(4), "");
    EXPECT_FALSE(buffer.ReadBytes(4).has_value());
    EXPECT_EQ(buffer.length(), 3u);
    EXPECT_EQ(buffer.ReadString(0), "");
    EXPECT_EQ(buffer.length(), 3u);
    EXPECT_EQ(buffer.ReadBytes(3), (Bytes{1, 2, 3}));
    // The buffer is now used up, and these reads too return false or 0 instead of throwing.
    EXPECT_FALSE(buffer.ReadBoolean());
    EXPECT_EQ(buffer.ReadByte(), 0);
    EXPECT_EQ(buffer.ReadUInt16(), 0);
}

TEST(DataBuffer, UncheckedReadsFailPastTheEndWithoutAllocating) {
    DataBuffer shortFloat(Bytes{0x3F, 0x80});
    // Unlike ReadInt32 or ReadDouble, ReadFloat throws on short input.
    EXPECT_THROW(shortFloat.ReadFloat(), std::out_of_range);
    // A count far beyond the data must fail, not allocate 2 GiB.
    DataBuffer hugeCount(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    // The count reads as 0x7FFFFFFF, or 2147483647, with only two bytes behind it.
    EXPECT_THROW(hugeCount.ReadBuffer(), std::out_of_range);
    DataBuffer negativeCount(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(negativeCount.ReadBuffer(), std::out_of_range);
    // The count 2 takes 9 and 8; the 7 stays unread, so length() is 1.
    DataBuffer good(Bytes{2, 0, 0, 0, 9, 8, 7});
    EXPECT_EQ(good.ReadBuffer(), (Bytes{9, 8}));
    EXPECT_EQ(good.length(), 1u);
}

TEST(DataBuffer, SeekMovesOnlyInsideTheData) {
    DataBuffer reader(Bytes{1, 2, 3, 4});
    reader.ReadByte();
    // Valid targets are 0 to 3 here. The position stays at 1, which leaves three bytes.
    reader.Seek(4);  // the length: nothing changes
    EXPECT_EQ(reader.length(), 3u);
    reader.Seek(3);
    EXPECT_EQ(reader.ReadByte(), 4);
    reader.Seek(0);
    EXPECT_EQ(reader.length(), 4u);

    DataBuffer writer;
    // Stored as 4, 3, 2, 1. Seek(1) and the one-byte write replace the 3 and leave the position at
    // 2, so length() is 4 - 2 = 2, while ToBytes still returns all four bytes.
    writer.WriteInt32(0x01020304);
    writer.Seek(1);
    writer.WriteByte(0xAA);  // overwrites in place
    EXPECT_EQ(writer.ToBytes(), (Bytes{4, 0xAA, 2, 1}));
    EXPECT_EQ(writer.length(), 2u);
    writer.Clear();
    EXPECT_EQ(writer.length(), 0u);
    EXPECT_TRUE(writer.ToBytes().empty());
}

TEST(DataBuffer, Big5TextsRoundTrip) {
    const std::string texts[] = {"", "ASCII only", "中文測試", "繁體字：遊戲伺服器", "mixed 角色 42"};
    for (const auto& text : texts) {
        DataBuffer writer;
        writer.WriteString(text);
        const Bytes bytes = writer.ToBytes();
        DataBuffer reader(bytes);
        // ReadString takes a count of bytes, not characters: the four characters of the third text
        // are eight bytes in Big5.
        EXPECT_EQ(reader.ReadString(static_cast<int>(bytes.size())), text) << text;
    }
    // Known code points: 中 is A4 A4, 文 is A4 E5 in Big5.
    DataBuffer known;
    known.WriteString("中文");
    EXPECT_EQ(known.ToBytes(), (Bytes{0xA4, 0xA4, 0xA4, 0xE5}));
    // Characters Big5 has no code for become "?".
    EXPECT_EQ(DataBuffer::BIG5Encoding().GetBytes("a\xF0\x9F\x98\x80"
                                                  "b"),
              "a?b");
    // UTF-16 little-endian: A is 41 00 and U+4E2D is 2D 4E. The explicit length 4 is needed
    // because the text contains a zero byte.
    EXPECT_EQ(DataBuffer::UnicodeEncoding().GetBytes("A中"), std::string("A\0\x2D\x4E", 4));
    EXPECT_EQ(DataBuffer::UnicodeEncoding().GetString(std::string("A\0\x2D\x4E", 4)), "A中");
}

TEST(DataBuffer, OperationsOfTheOtherKindFail) {
    DataBuffer writer;
    EXPECT_THROW(writer.ReadInt32(), std::logic_error);
    DataBuffer reader(Bytes{1});
    EXPECT_THROW(reader.WriteByte(1), std::logic_error);
    DataBuffer closed;
    closed.WriteByte(1);
    closed.Close();
    EXPECT_THROW(closed.WriteByte(1), std::logic_error);
    EXPECT_THROW(closed.ToBytes(), std::logic_error);
    EXPECT_THROW(closed.length(), std::logic_error);
    // Closing twice is allowed, unlike any other call made here on a closed buffer.
    EXPECT_NO_THROW(closed.Close());
}

TEST(DataBuffer, FileFormWritesFromTheStartAndKeepsTheRest) {
    testing_support::TempDir dir;
    const std::string path = (dir / "out.bin").string();
    { std::ofstream(path, std::ios::binary) << "ABCDEFGH"; }
    {
        DataBuffer file(path, true);
        // Little-endian order writes 31 32 33 34 over "ABCD". Seek(6) then skips E and F, x
        // replaces G, and H stays, which gives "1234EFxH".
        file.WriteInt32(0x34333231);  // "1234"
        // The file form can't report its length or contents, so the test reads the file back
        // through a stream after Close.
        EXPECT_THROW(file.length(), std::logic_error);
        EXPECT_THROW(file.ToBytes(), std::logic_error);
        file.Seek(6);
        file.WriteByte('x');
        file.Flush();
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "1234EFxH");

    // With true, a missing file is created; with false, as below, an absent path must leave the
    // disk untouched.
    DataBuffer created((dir / "new.bin").string(), true);
    created.WriteBoolean(true);
    created.Close();
    EXPECT_TRUE(std::filesystem::exists(dir / "new.bin"));

    DataBuffer notOpened((dir / "absent.bin").string(), false);  // an empty memory reader
    EXPECT_EQ(notOpened.length(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.bin"));
}

}  // namespace
