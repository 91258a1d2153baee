// The game manager's clean-up when the host object goes away at application
// end: the network manager is unloaded (its Lua unload runs) before the
// script host closes, and a failing unload does not stop the rest.
#include "scripthost/HostFixture.h"

#include "engine/GameObject.h"
#include "net/NetLog.h"

namespace host_tests {
namespace {

TEST_F(HostTest, ApplicationEndRunsNetworkUnloadBeforeTheHostCloses) {
    const fs::path marker = dir / "unloaded.txt";
    WriteScript("Logic/Network", "Network = {} function Network.Unload() local f = io.open('" +
                                     marker.generic_string() + "', 'w') f:write('unloaded') f:close() end");
    auto& lua = StartHost();
    lua.DoFile("Logic/Network");
    engine.reset();  // application end: every object goes
    EXPECT_EQ(ReadText(marker), "unloaded");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "~GameManager was destroyed"));
}

TEST_F(HostTest, FailingNetworkUnloadIsLoggedAndTheHostStillCloses) {
    WriteScript("Logic/Network", "Network = {} function Network.Unload() error('unload broke') end");
    auto& lua = StartHost();
    lua.DoFile("Logic/Network");
    std::vector<std::string> netErrors;
    orv::NetLog::SetSink([&](orv::NetLogLevel level, const std::string& text) {
        if (level == orv::NetLogLevel::Error) netErrors.push_back(text);
    });
    engine::Object::Destroy(engine::GameObject::Find("GameManager"));
    orv::NetLog::SetSink({});
    ASSERT_EQ(netErrors.size(), 1u);
    EXPECT_NE(netErrors[0].find("unload broke"), std::string::npos);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "~GameManager was destroyed"));
    EXPECT_EQ(orv::Facade::Instance().GetManager("LuaManager"), nullptr);
}

}  // namespace
}  // namespace host_tests
