// Loading types: descriptor sets, the file reader seam, introspection and
// clearing.
#include "LuaHarness.h"
#include "PbFixtures.h"
#include "lualibs/pb/PbFileReader.h"
#include "lualibs/pb/PbRegistry.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

using namespace lualibs_test;

namespace {

// Builds a serialised set with one file, extra.proto, whose message extra.Ping has a single int32
// field numbered 1 and named by the argument. Two calls with different arguments therefore give
// two definitions that clash under the same file name.
std::string SetOf(const std::string& fileText) {
    google::protobuf::FileDescriptorSet set;
    google::protobuf::FileDescriptorProto* file = set.add_file();
    file->set_name("extra.proto");
    file->set_package("extra");
    file->set_syntax("proto3");
    auto* msg = file->add_message_type();
    msg->set_name("Ping");
    auto* field = msg->add_field();
    field->set_name(fileText);
    field->set_number(1);
    field->set_type(google::protobuf::FieldDescriptorProto::TYPE_INT32);
    field->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
    return set.SerializeAsString();
}

class PbLoad : public ::testing::Test {
protected:
    // The descriptor set is only put in a Lua global here. Nothing is loaded yet, so each test
    // decides when pb.load runs and can start from an empty state.
    void SetUp() override { lua.SetString("game_descriptor", ReadBinary(kGameDescriptor)); }
    // The reader is set through a free function and outlives the test. Putting an empty one back
    // drops a lambda that holds references to a finished test's locals.
    void TearDown() override { orv::lualibs::SetPbFileReader({}); }
    LuaHarness lua;
};

TEST_F(PbLoad, LoadIsIdempotentAndRefusesConflictsWithoutChangingAnything) {
    lua.SetString("ping_a", SetOf("seq"));
    lua.SetString("ping_b", SetOf("other"));
    // Loading the same bytes twice succeeds both times. ping_b reuses the file name extra.proto
    // but calls field 1 "other" instead of "seq", so it is refused with false and a reason that
    // names the file. The encode after it shows that "seq" is still known: byte 8 is field 1
    // shifted left by three with wire type 0, and byte 1 is the value.
    EXPECT_EQ(lua.Run(R"lua(
      assert(pb.load(game_descriptor)); assert(pb.load(game_descriptor))
      local wire = pb.encode("game.Item", {item_id = 5})
      assert(pb.load(ping_a))
      same(pb.decode("game.Item", wire).item_id, 5)   -- older types still work after a new file
      local ok, why = pb.load(ping_b)
      same(ok, false); assert(why:find("extra.proto", 1, true), why)
      same(pb.encode("extra.Ping", {seq = 1}), "\8\1")  -- the first version stays
      for _, bad in ipairs({"\255\255", "not a descriptor set"}) do
        local ok2, why2 = pb.load(bad)
        same(ok2, false); assert(type(why2) == "string")
      end
      same(pb.type("game.Item"), "game.Item")
    )lua"), "");
}

TEST_F(PbLoad, FileWhoseImportIsMissingIsRefused) {
    google::protobuf::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("needs.proto");
    // The set holds only needs.proto, so this import cannot be resolved from it. The reason given
    // to the script has to name the import that is absent.
    file->add_dependency("absent.proto");
    lua.SetString("needs", set.SerializeAsString());
    EXPECT_EQ(lua.Run(R"lua(
      local ok, why = pb.load(needs)
      same(ok, false); assert(why:find("absent.proto", 1, true), why)
    )lua"), "");
}

TEST_F(PbLoad, LoadFileGoesThroughTheInstalledReader) {
    std::vector<std::string> asked;
    const std::string bytes = ReadBinary(kGameDescriptor);
    // Captures `asked` and `bytes` by reference, so it must be uninstalled before they go out of
    // scope. Returning nullopt stands for a file that cannot be read, which the script sees as
    // false plus a reason containing the path.
    orv::lualibs::SetPbFileReader([&](const std::string& path) -> std::optional<std::string> {
        asked.push_back(path);
        if (path == "proto/game.pb") return bytes;
        return std::nullopt;
    });
    EXPECT_EQ(lua.Run(R"lua(
      assert(pb.loadfile("proto/game.pb"))
      local ok, why = pb.loadfile("proto/none.pb")
      same(ok, false); assert(why:find("proto/none.pb", 1, true), why)
      same(pb.type("game.Item"), "game.Item")
    )lua"), "");
    // Found or not, each path reaches the reader exactly once, unchanged and in call order.
    EXPECT_EQ(asked, (std::vector<std::string>{"proto/game.pb", "proto/none.pb"}));

    orv::lualibs::SetPbFileReader({});  // back to reading from disk
    lua.SetString("path", kGameDescriptor);
    // The Lua state still knows the types from the first script. Without pb.clear() the type check
    // would pass even if loadfile had read nothing.
    EXPECT_EQ(lua.Run("pb.clear(); assert(pb.loadfile(path)); assert(pb.type('game.Vec2'))"), "");
}

TEST_F(PbLoad, IntrospectionAndClear) {
    // pb.type returns a name and a kind, so the calls are wrapped in tables to compare both
    // values. A leading dot is accepted and dropped from the result. After pb.clear() a lookup
    // gives nil while encode raises an error, and loading again makes the types usable: {x = -3}
    // comes back with y filled in as 0.
    EXPECT_EQ(lua.Run(R"lua(
      assert(pb.load(game_descriptor))
      same({pb.type(".game.RoleInfo")}, {"game.RoleInfo", "message"})
      same({pb.type("game.Job")}, {"game.Job", "enum"})
      same({pb.type("game.ChatMessage.Channel")}, {"game.ChatMessage.Channel", "enum"})
      same(pb.type("game.Nothing"), nil)
      local f = pb.fields("game.RoleInfo")
      same(#f, 28)
      same(f[1], {name = "exp_rate", number = 1, type = "double", label = "optional"})
      same(f[18], {name = "position", number = 18, type = "message", label = "optional", type_name = "game.Vec2"})
      same(f[19], {name = "skill_ids", number = 19, type = "int32", label = "repeated", packed = true})
      same(f[22].label, "map")
      same(f[24].oneof, "affiliation")
      same(f[26].oneof, nil)  -- proto3 optional is not a oneof to scripts
      same(pb.fields("game.Gender"), {{name = "GENDER_UNKNOWN", number = 0}, {name = "MALE", number = 1},
                                      {name = "FEMALE", number = 2}})
      pb.clear()
      same(pb.type("game.RoleInfo"), nil)
      fails(function() pb.encode("game.RoleInfo", {}) end, "unknown message type")
      assert(pb.load(game_descriptor))
      same(pb.decode("game.Vec2", pb.encode("game.Vec2", {x = -3})), {x = -3, y = 0})
    )lua"), "");
}

TEST(PbRegistry, TypesAreCachedAndGenerationMarksRebuilds) {
    orv::lualibs::PbRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.Load(ReadBinary(kGameDescriptor), &error)) << error;
    orv::lualibs::PbType* role = registry.FindMessage("game.RoleInfo");
    ASSERT_NE(role, nullptr);
    // Comparing pointers shows that both spellings reach one cached PbType, not two equal ones.
    EXPECT_EQ(registry.FindMessage(".game.RoleInfo"), role);
    const unsigned generation = registry.Generation();
    ASSERT_TRUE(registry.Load(ReadBinary(kGameDescriptor), &error));
    EXPECT_EQ(registry.Generation(), generation);  // nothing new: nothing rebuilt
    // The reusable message is handed out once; a nested use gets its own.
    google::protobuf::Message* first = registry.Acquire(*role);
    google::protobuf::Message* second = registry.Acquire(*role);
    EXPECT_NE(first, second);
    // Released in reverse order of acquiring, as nested uses would end. The next Acquire must then
    // hand out `first` again, so releasing the nested message does not displace the reusable one.
    registry.Release(*role, second);
    registry.Release(*role, first);
    EXPECT_EQ(registry.Acquire(*role), first);
    registry.Release(*role, first);
    ASSERT_TRUE(registry.Load(SetOf("n"), &error)) << error;
    EXPECT_NE(registry.Generation(), generation);
    // The game descriptor was loaded twice but counts once; extra.proto is the second file.
    EXPECT_EQ(registry.FileCount(), 2u);
}

}  // namespace
