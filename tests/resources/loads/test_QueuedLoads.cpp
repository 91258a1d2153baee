// Queued loads as the scripts use them: merging, call order, lock names and
// the release of bundles, dependencies, the built-in fallback, handler errors.
#include "LoadsFixture.h"

#include <algorithm>
#include <any>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/Debug.h"
#include "resources/OrvAtlasManager.h"

namespace loads_tests {
namespace {

const char* kRecorder = R"(
Calls = {}
function Record(name, asset, args)
    Calls[#Calls + 1] = name .. "|" .. tostring(args) .. "|" .. (asset and asset.name or "nil")
end
)";

class QueuedLoadsTest : public LoadsTest {
protected:
    void SetUp() override {
        LoadsTest::SetUp();
        if (HasFatalFailure()) return;
        Run(kRecorder);
    }
    std::string Calls() {
        return Text("table.concat(Calls, ',')");
    }
};

TEST_F(QueuedLoadsTest, TwoLoadsInOneFrameMakeOneLoadAndTwoAnswersInCallOrder) {
    AddBundle("ui", {{"Login.txt", "hello"}, {"Icon.png", PngBytes()}});
    InstallList();
    Run("OrvResourceManager.Load('Login', 'UI', Record, 'first')"
        "OrvResourceManager.Load('Login', 'Other', Record, 'second')");
    ASSERT_EQ(AssetLoads::assetRequests().size(), 1u);
    EXPECT_EQ(AssetLoads::assetRequests().at("Login").handlers.size(), 2u);
    EXPECT_GT(FramesUntil("#Calls == 2"), 0);
    EXPECT_EQ(Calls(), "Login|first|Login,Login|second|Login");
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 1u);
    // The first request's lock name stays: the bundle is held under "UI".
    ASSERT_TRUE(AssetLoads::bundleRequests().contains("ui"));
    EXPECT_EQ(AssetLoads::bundleRequests().at("ui").lockName, "UI");
    EXPECT_TRUE(log.Contains(engine::LogType::Log,
                             "Load \"Login\" From " + RM::GetResourceLocalUrl("ui.bnd3d")));
}

TEST_F(QueuedLoadsTest, EmptyLockNameIsReleasedOnceNothingIsPendingAndLoadedAgainNextTime) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    Run("OrvResourceManager.Load('Login', '', function(n, a, x) Kept = a Record(n, a, x) end, 1)");
    ASSERT_GT(FramesUntil("#Calls == 1"), 0);
    // The answering frame step found no other request pending: released,
    // and the asset taken from it stays usable.
    EXPECT_TRUE(AssetLoads::bundleRequests().empty());
    Frames(1);
    EXPECT_EQ(Text("Kept.name"), "Login");
    EXPECT_TRUE(Eval("Calls[1] == 'Login|1|Login'").Truthy());
    Run("OrvResourceManager.Load('Login', '', Record, 2)");
    ASSERT_GT(FramesUntil("#Calls == 2"), 0);
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 2u);
}

TEST_F(QueuedLoadsTest, UnloadWhileALoadIsPendingReleasesOnlyAfterItFinished) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    AddBundle("world", {{"Map.txt", "map"}});
    InstallList();
    Run("OrvResourceManager.Load('Map', 'y', Record, 0)");
    ASSERT_GT(FramesUntil("#Calls == 1"), 0);
    Run("OrvResourceManager.Load('Login', 'x', Record, 0) OrvResourceManager.Unload('x')");
    Frames(2);
    EXPECT_EQ(Eval("#Calls").AsNumber(), 1);  // still loading
    EXPECT_TRUE(AssetLoads::bundleRequests().contains("ui") || !AssetLoads::assetRequests().empty());
    ASSERT_GT(FramesUntil("#Calls == 2"), 0);
    EXPECT_FALSE(AssetLoads::bundleRequests().contains("ui"));
    EXPECT_TRUE(AssetLoads::bundleRequests().contains("world"));  // lock "y" was not named
    EXPECT_TRUE(AssetLoads::unloadRequests().empty());
}

TEST_F(QueuedLoadsTest, AnAssetNamedLikeABundleLoadsFromThatBundle) {
    AddBundle("Atlas", {{"Atlas.json", R"({"atlasNames": []})"}});
    AssetLoads::bundleContainer() = list;  // listed, but no index built
    Run("OrvResourceManager.Load('Atlas', 'UI', Record, 0)");
    ASSERT_GT(FramesUntil("#Calls == 1"), 0);
    EXPECT_EQ(Calls(), "Atlas|0|Atlas");
}

TEST_F(QueuedLoadsTest, DependenciesAreLoadedFirstUnderTheSameLockName) {
    AddBundle("shared", {{"Font.txt", "font"}});
    AddBundle("panels", {{"Login.txt", "panel"}}, {"shared"});
    InstallList();
    Run("OrvResourceManager.Load('Login', 'UI', Record, 0)");
    ASSERT_GT(FramesUntil("#Calls == 1"), 0);
    auto lines = log.Texts(engine::LogType::Log);
    auto at = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("Load \"shared\" From "), 0);
    EXPECT_LT(at("Load \"shared\" From "), at("Load \"Login\" From "));
    EXPECT_EQ(AssetLoads::bundleRequests().at("shared").lockName, "UI");
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 2u);
}

TEST_F(QueuedLoadsTest, ADependencyCycleInTheListIsCutAndTheLoadStillEnds) {
    AddBundle("a", {{"A.txt", "a"}}, {"b"});
    AddBundle("b", {{"B.txt", "b"}}, {"a"});
    InstallList();
    Run("OrvResourceManager.Load('A', 'UI', Record, 0)");
    EXPECT_GT(FramesUntil("#Calls == 1"), 0);
    EXPECT_FALSE(log.Texts(engine::LogType::Error).empty());
}

TEST_F(QueuedLoadsTest, AssetsInNoBundleComeFromTheBuiltInResourcesOrAreReported) {
    fs::create_directories(dir / "data" / "Resources");
    std::ofstream(dir / "data" / "Resources" / "Note.txt") << "built in";
    engine->settings().Set("paths.resources", (dir / "data" / "Resources").string());
    Run("OrvResourceManager.Load('Note', '', Record, 0) OrvResourceManager.Load('Nowhere', '', Record, 0)");
    Frames(3);
    EXPECT_EQ(Calls(), "Note|0|Note");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Load \"Nowhere\" Fail !! Asset Not Found In Bundle."));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "ResourcesLoad name : Note"));
    EXPECT_TRUE(AssetLoads::assetRequests().empty());
}

TEST_F(QueuedLoadsTest, AnAssetMissingFromItsBundleIsNotFound) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    AssetLoads::assets()["Ghost"] = list.bundles["ui"];
    Run("OrvResourceManager.Load('Ghost', '', Record, 0)");
    Frames(6);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Load \"Ghost\" Fail !! Asset Not Found In Bundle."));
}

TEST_F(QueuedLoadsTest, AHandlerThatRaisesIsLoggedAndTheNextStillRuns) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    Run("OrvResourceManager.Load('Login', '', function() error('boom') end, 0)"
        "OrvResourceManager.Load('Login', '', Record, 'after')");
    ASSERT_GT(FramesUntil("#Calls == 1"), 0);
    EXPECT_EQ(Calls(), "Login|after|Login");
    bool logged = false;
    for (const auto& line : log.Texts(engine::LogType::Error))
        logged |= line.rfind("Load \"Login\" Fail !! Callback Exception : ", 0) == 0 && line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(QueuedLoadsTest, EmptyNamesDoNothingAndAHandlerLoadingAgainStartsANewRequest) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    Run("OrvResourceManager.Load('', '', Record, 0)");
    EXPECT_TRUE(AssetLoads::assetRequests().empty());
    Run("OrvResourceManager.Load('Login', 'UI', function(n, a) Record(n, a, 'outer')"
        "  OrvResourceManager.Load('Login', 'UI', Record, 'inner') end, 0)");
    ASSERT_GT(FramesUntil("#Calls == 2"), 0);
    EXPECT_EQ(Calls(), "Login|outer|Login,Login|inner|Login");
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 1u);  // the bundle stayed under "UI"
}

TEST_F(QueuedLoadsTest, AHandlerThatAddsManyLoadsLeavesTheLaterHandlersAndTheirArgsIntact) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    // The first answer queues many loads of other names while the same
    // request's later handlers still wait for their turn.
    Run("OrvResourceManager.Load('Login', 'UI', function(n, a) Record(n, a, 'first')"
        "  for i = 1, 300 do OrvResourceManager.Load('Missing' .. i, 'UI', function() end, i) end end, 0)"
        "OrvResourceManager.Load('Login', 'UI', Record, 'second')"
        "OrvResourceManager.Load('Login', 'UI', Record, 'third')");
    ASSERT_GT(FramesUntil("#Calls == 3"), 0);
    EXPECT_EQ(Calls(), "Login|first|Login,Login|second|Login,Login|third|Login");
    EXPECT_EQ(AssetLoads::assetRequests().size(), 300u);
}

TEST_F(QueuedLoadsTest, ThousandsOfLoadsOfOneBundleInOneFrameKeepEachNamesCallOrderAndArgs) {
    AddBundle("ui", {{"Login.txt", "a"}, {"Logout.txt", "b"}, {"Icon.png", PngBytes()}});
    InstallList();
    // More handlers than one chunk of the handler store holds, some without
    // args, over three names of one bundle and a name in no bundle.
    Run("Seen = {Login = {}, Logout = {}, Icon = {}} Answers = 0 Bad = 0 Names = {'Login', 'Logout', 'Icon', 'Nowhere'}"
        "for i = 1, 2500 do"
        "  local name = Names[i % 4 + 1]"
        "  local f = function(n, a, x)"
        "    Answers = Answers + 1"
        "    if a == nil or a.name ~= n then Bad = Bad + 1 end"
        "    if (i % 3 == 0 and x ~= nil) or (i % 3 ~= 0 and x ~= i) then Bad = Bad + 1 end"
        "    local list = Seen[n] list[#list + 1] = i"
        "  end"
        "  if i % 3 == 0 then OrvResourceManager.Load(name, '', f) else OrvResourceManager.Load(name, '', f, i) end "
        "end");
    ASSERT_GT(FramesUntil("Answers == 1875"), 0);
    Frames(2);
    EXPECT_EQ(Eval("Answers").AsNumber(), 1875);  // the missing name answers nobody
    EXPECT_EQ(Eval("Bad").AsNumber(), 0);
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 1u);
    // Each name's handlers ran in call order with their own args (or none).
    Run("Ordered = true for _, list in pairs(Seen) do"
        "  for k = 2, #list do if list[k] <= list[k - 1] then Ordered = false end end "
        "end");
    EXPECT_TRUE(Eval("Ordered").Truthy());
    EXPECT_EQ(Eval("#Seen.Login + #Seen.Logout + #Seen.Icon").AsNumber(), 1875);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Load \"Nowhere\" Fail !! Asset Not Found In Bundle."));
}

TEST_F(QueuedLoadsTest, NativeHandlersOfEveryKindKeepOneCallOrderAndTheirArgs) {
    AddBundle("ui", {{"Login.txt", "a"}});
    InstallList();
    // Kept in the entry (a small lambda, a function pointer), as a
    // std::function (a lambda that owns a string, one passed as such), and
    // with args, over more entries than one chunk holds.
    std::vector<int> order;
    static std::vector<int>* seen = nullptr;
    seen = &order;
    std::vector<int> expected;
    const auto plain = +[](const std::string&, engine::Object* asset, const orv::AssetArgs& args) {
        if (asset) seen->push_back(std::any_cast<int>(args.at(0)));
    };
    for (int i = 0; i < 1500; ++i) {
        expected.push_back(i);
        switch (i % 5) {
            case 0:
                AssetLoads::Load("Login", "", [&order, i](const std::string&, engine::Object*, const orv::AssetArgs&) {
                    order.push_back(i);
                });
                break;
            case 1:
                AssetLoads::Load("Login", "",
                                 [&order, tag = std::to_string(i)](const std::string&, engine::Object*,
                                                                    const orv::AssetArgs&) { order.push_back(std::stoi(tag)); });
                break;
            case 2:
                AssetLoads::Load("Login", "",
                                 orv::OrvResourceLoadCallback([&order, i](const std::string&, engine::Object*,
                                                                           const orv::AssetArgs&) { order.push_back(i); }));
                break;
            case 3:
                AssetLoads::Load("Login", "", plain, orv::AssetArgs{std::any(i)});
                break;
            default:
                AssetLoads::Load(
                    "Login", "",
                    [&order, i](const std::string&, engine::Object*, const orv::AssetArgs& args) {
                        order.push_back(std::any_cast<int>(args.at(0)));
                        if (i == 4) throw std::runtime_error("native handler");
                    },
                    orv::AssetArgs{std::any(i)});
        }
    }
    ASSERT_EQ(AssetLoads::assetRequests().at("Login").handlers.size(), 1500u);
    for (int i = 0; i < 5 && order.size() < expected.size(); ++i) Frames(1);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Load \"Login\" Fail !! Callback Exception : native handler"));
    seen = nullptr;
}

// Handlers that throw one after the other, at the end of a block of the
// handler store and at the start of the next, of both kinds: each is logged
// and every other handler still answered in order.
TEST_F(QueuedLoadsTest, ThrowingHandlersInARowAreEachLoggedAndTheRestAnswered) {
    AddBundle("ui", {{"Login.txt", "a"}});
    InstallList();
    std::vector<int> order;
    const std::set<int> throwing = {0, 13, 14, 15, 16, 40, 41};
    for (int i = 0; i < 45; ++i) {
        const bool fails = throwing.contains(i);
        if (i % 2 == 0) {
            AssetLoads::Load("Login", "", [&order, i, fails](const std::string&, engine::Object*, const orv::AssetArgs&) {
                order.push_back(i);
                if (fails) throw std::runtime_error("native " + std::to_string(i));
            });
        } else {
            AssetLoads::Load("Login", "",
                             orv::OrvResourceLoadCallback(
                                 [&order, i, fails](const std::string&, engine::Object*, const orv::AssetArgs&) {
                                     order.push_back(i);
                                     if (fails) throw i;  // not a std::exception
                                 }));
        }
    }
    for (int i = 0; i < 5 && order.size() < 45; ++i) Frames(1);
    std::vector<int> expected(45);
    for (int i = 0; i < 45; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    int known = 0, unknown = 0;
    for (const auto& line : log.Texts(engine::LogType::Error)) {
        known += line.rfind("Load \"Login\" Fail !! Callback Exception : native ", 0) == 0;
        unknown += line == "Load \"Login\" Fail !! Callback Exception : unknown";
    }
    EXPECT_EQ(known, 4);    // 0, 14, 16, 40
    EXPECT_EQ(unknown, 3);  // 13, 15, 41
    // The store starts over: a new load is answered once.
    int again = 0;
    AssetLoads::Load("Login", "", [&again](const std::string&, engine::Object*, const orv::AssetArgs&) { ++again; });
    for (int i = 0; i < 5 && again == 0; ++i) Frames(1);
    EXPECT_EQ(again, 1);
}

// A caller that asks again and again with the same string objects (names of
// every length the quick compare treats apart), and one that changes a
// string's characters in place between calls: each call reaches the request
// of the name it holds at that moment, over more handlers than a block holds.
TEST_F(QueuedLoadsTest, RepeatedLoadsReachTheRequestOfTheNameTheStringHoldsNow) {
    const std::vector<std::string> keys = {"a",        "ab",        "abc",              "abcd",
                                           "abcdefg",  "abcdefgh",  "abcdefghi",        "abcdefghijklmnop",
                                           "abcdefghijklmnopq", "abcdefghijklmnopqrstuvwxyz1234"};
    std::map<std::string, std::string> files;
    for (const std::string& key : keys) {
        files[key + ".txt"] = key;
        std::string other = key;
        other[other.size() / 2] = 'X';  // differs in the middle only
        files[other + ".txt"] = other;
        other = key;
        other.back() = 'Y';  // differs in the last character only
        files[other + ".txt"] = other;
    }
    AddBundle("ui", files);
    InstallList();
    std::map<std::string, std::vector<int>> seen;
    std::vector<std::string> names = keys;  // the same string objects on every call
    int call = 0;
    for (int round = 0; round < 20; ++round) {
        for (std::string& name : names) {
            const std::string key = name;
            if (round == 7) name[name.size() / 2] = 'X';
            if (round == 14) name.back() = 'Y';
            const int n = call++;
            AssetLoads::Load(name, "", [&seen, n](const std::string& asset, engine::Object* object, const orv::AssetArgs&) {
                if (object) seen[asset].push_back(n);
            });
            if (round == 7 || round == 14) name = key;  // back, in the same buffer
        }
    }
    for (int i = 0; i < 5 && call > 0; ++i) Frames(1);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        std::string middle = keys[k], last = keys[k];
        middle[middle.size() / 2] = 'X';
        last.back() = 'Y';
        std::vector<int> expected;
        for (int round = 0; round < 20; ++round)
            if (round != 7 && round != 14) expected.push_back(round * static_cast<int>(keys.size()) + static_cast<int>(k));
        EXPECT_EQ(seen[keys[k]], expected) << keys[k];
        EXPECT_EQ(seen[middle], std::vector<int>{7 * static_cast<int>(keys.size()) + static_cast<int>(k)}) << middle;
        EXPECT_EQ(seen[last], std::vector<int>{14 * static_cast<int>(keys.size()) + static_cast<int>(k)}) << last;
    }
}

TEST_F(QueuedLoadsTest, LoadDataHandsAReaderAndLoadAudioTheClip) {
    std::string data("\x07\x00\x00\x00\x02\x00hi", 8);
    AddBundle("data", {{"Table.bytes", data}, {"Click.wav", [] {
                            auto wav = testing_support::MakeWav(1, 8000, 8);
                            return std::string(wav.begin(), wav.end());
                        }()}});
    InstallList();
    Run("OrvResourceManager.LoadData('Table', '', function(r) Got = r:ReadInt32() .. ',' .. r:ReadUTF() .. ',' .. r.length Reader = r end)"
        "OrvResourceManager.LoadAudio('Click', function(clip) Clip = clip.name end)"
        "OrvResourceManager.LoadData('Table', '', function(r) error('bad table') end)");
    ASSERT_GT(FramesUntil("Got ~= nil and Clip ~= nil"), 0);
    EXPECT_EQ(Text("Got"), "7,hi,8");
    EXPECT_EQ(Text("Clip"), "Click");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Read Data Table Start !!"));
    bool failed = false;
    for (const auto& line : log.Texts(engine::LogType::Error))
        failed |= line.rfind("Read Data Table Fail !! ", 0) == 0 && line.find("bad table") != std::string::npos;
    EXPECT_TRUE(failed);
    // The reader was closed after the call.
    EXPECT_THROW(Run("Reader:ReadByte()"), std::exception);
}

TEST_F(QueuedLoadsTest, TheQueuedLoadOfTheManagersGoesThroughTheServiceAndHearsOfFailures) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    AssetLoads::RouteQueuedLoads();
    std::vector<std::string> answers;
    orv::QueuedAssetLoad::Request("Login", "UI", [&](const std::string& name, engine::Object* asset) {
        answers.push_back(name + (asset ? "+" : "-"));
    });
    orv::QueuedAssetLoad::Request("Nowhere", "UI", [&](const std::string& name, engine::Object* asset) {
        answers.push_back(name + (asset ? "+" : "-"));
    });
    Frames(6);
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"Login+", "Nowhere-"}));
    EXPECT_EQ(orv::QueuedAssetLoad::DefaultLoadCount(), 0);
}

TEST_F(QueuedLoadsTest, AnAtlasListFromABundleTakesItsSpritesFromTheLoadedBundles) {
    // The atlas list and one sprite in one bundle, a second sprite in
    // another one already loaded; a third name is in no bundle at all.
    AddBundle("icons", {{"Atlas.json", R"({"atlasNames": ["icons", "icons", "icons"],
                                           "sprites": ["coin", "gem", "gone"]})"},
                        {"coin_picture.png", PngBytes(8, 4)},
                        {"coin.sprite.json", R"({"texture": "coin_picture", "rect": [0, 0, 4, 4]})"}});
    AddBundle("more", {{"gem_picture.png", PngBytes(6, 6)},
                       {"gem.sprite.json", R"({"texture": "gem_picture", "rect": [0, 0, 6, 6]})"}});
    InstallList();
    AssetLoads::RouteQueuedLoads();
    Run("OrvResourceManager.Load('gem_picture', 'Keep', function() Kept = true end)");
    ASSERT_GT(FramesUntil("Kept"), 0);
    Run("OrvAtlasManager.Initialize()");
    ASSERT_GT(FramesUntil("OrvAtlasManager.initialized"), 0);
    EXPECT_EQ(Text("OrvAtlasManager.Get('icons', 'coin').texture.name"), "coin_picture");
    EXPECT_EQ(Eval("OrvAtlasManager.Get('icons', 'coin').rect.width").AsNumber(), 4);
    EXPECT_EQ(Text("OrvAtlasManager.Get('icons', 'gem').texture.name"), "gem_picture");
    EXPECT_TRUE(Eval("OrvAtlasManager.Get('icons', 'gone') == nil").Truthy());
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "\"gone\" not found"));
    EXPECT_EQ(orv::QueuedAssetLoad::DefaultLoadCount(), 0);
    orv::OrvAtlasManager::Reset();
}

TEST_F(QueuedLoadsTest, PrefabsTexturesAndSpritesComeAsTheirEngineObjects) {
    AddBundle("panels", {{"LoginPanel.prefab.json", R"({"name": "LoginPanel"})"}, {"Logo.png", PngBytes(8, 4)}});
    InstallList();
    Run("OrvResourceManager.Load('LoginPanel', 'UI', function(n, prefab) Panel = prefab end)"
        "OrvResourceManager.Load('Logo', 'UI', function(n, texture) Width = texture.width end)");
    ASSERT_GT(FramesUntil("Panel ~= nil and Width ~= nil"), 0);
    EXPECT_EQ(Text("Panel.name"), "LoginPanel");
    EXPECT_EQ(Eval("Width").AsNumber(), 8);
    // The synchronous load on the instance, from the bundle kept under "UI".
    Run("OrvResourceManager.instance:LoadLocalResource('Logo', 'UI', function(n, t) Height = t.height end)");
    EXPECT_EQ(Eval("Height").AsNumber(), 4);
}

TEST_F(QueuedLoadsTest, LoadStatesAreVisibleToTheScripts) {
    EXPECT_EQ(Eval("OrvResourceManager.ELoadState.NotFound").AsNumber(), 3);
    EXPECT_EQ(Eval("OrvResourceManager.ELoadState.Loading").AsNumber(), 1);
}

}  // namespace
}  // namespace loads_tests
