// The data buffer as the scripts see it, through the game's script host.
#include "scripthost/HostFixture.h"

#include "luabind/State.h"

namespace host_tests {
namespace {

TEST_F(HostTest, DataBufferFromLua) {
    auto& lua = StartHost();
    auto run = [&](const std::string& chunk) { return lua.state()->DoString(chunk); };

    // length is a property: the bytes not yet read.
    EXPECT_EQ(run("local b = DataBuffer.New('abcd') b:ReadByte() return b.length")[0].AsNumber(), 3);
    // New(nil) is a writer, like New().
    EXPECT_EQ(run("local b = DataBuffer.New(nil) b:WriteInt32(1) return b:ToBytes()")[0].AsString(),
              std::string("\x01\0\0\0", 4));
    // The encodings pass to the helper library's text conversions.
    EXPECT_EQ(run("return LuaHelper.BytesToString(DataBuffer.BIG5Encoding, '\\164\\164\\164\\229')")[0].AsString(),
              "中文");
    EXPECT_EQ(run("return LuaHelper.StringToBytes(DataBuffer.UnicodeEncoding, 'A')")[0].AsString(),
              std::string("A\0", 2));
    EXPECT_EQ(run("return DataBuffer.BIG5Encoding.codePage")[0].AsNumber(), 950);
    EXPECT_EQ(run("return DataBuffer.UnicodeEncoding.codePage")[0].AsNumber(), 1200);
    // Assigning the read-only length raises.
    EXPECT_THROW(run("DataBuffer.New().length = 3"), std::exception);
}

}  // namespace
}  // namespace host_tests
