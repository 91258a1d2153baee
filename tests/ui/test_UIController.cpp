// Panels driven from Lua through the game's script host: text ids, the
// panel's initialisation call, opening and closing with vetoes, hiding,
// fades frame by frame, lookups by name and style changes.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scripthost/HostFixture.h"
#include "ui/AtlasSprites.h"
#include "ui/UIController.h"

namespace {

using orv::UIController;

// A marker is a run of digits between two @ signs. Digits that do not fit an unsigned 32-bit id
// are replaced by nothing, while text that is no marker stays as it is. Adjacent markers each need
// their own pair of signs, as in @1@@2@.
TEST(UIControllerTextIds, MarkerRules) {
    const auto lookup = [](std::uint32_t id) { return "<" + std::to_string(id) + ">"; };
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Lv @12@ / @abc@", "Lv <12> / @abc@"},
        {"@99999999999@ left", " left"},               // beyond 32 bits
        {"@4294967295@", "<4294967295>"},              // the largest id
        {"@\xD9\xA1\xD9\xA2@", ""},                    // Arabic-Indic digits match the pattern, fail the number
        {"@1@@2@", "<1><2>"},
        {"@@ and @ 3@", "@@ and @ 3@"},
        {"no markers", "no markers"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UIController::ReplaceTextIds(c.text, lookup), c.expected) << c.text;
}

// The tests act through Lua and read back what happened as one string. The script's functions
// append to the global table calls, and Calls joins and empties it, so each check sees the events
// since the last one. string.Get knows id 7 as a text, id 8 as a number and nothing else.
class UIControllerTest : public host_tests::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        WriteScript("Panels", R"(
            calls = {}
            local function log(s) calls[#calls + 1] = s end
            function string.Get(id) if id == 7 then return "Bag" elseif id == 8 then return 42 end end
            BagPanel = {}
            function BagPanel.Initialize(root) log("init:" .. root.name) end
            function Log(s) log(s) end
            function Calls() local s = table.concat(calls, ",") calls = {} return s end
            function HostTestRun(code, ...) return assert(loadstring(code))(...) end
        )");
        // The script has to be written before it is loaded, and loaded before Run is used, because
        // Run goes through the script's HostTestRun.
        lua = &StartHost();
        lua->DoFile("Panels");
        root = engine::GameObject::Create("BagPanel", true);
        panel = root->AddComponent<UIController>();
        title = Child("Title", "@7@ of @8@ (@9@)");
        first = Child("Name", "first");
        second = Child("Name", "second");
        // The order matters: two texts share the name Name, and FindText is expected to return the
        // one listed first.
        panel->texts = {engine::Ref<engine::Text>(first), engine::Ref<engine::Text>(second),
                        engine::Ref<engine::Text>(title)};
        // The panel arrives as the chunk's argument and is kept in a global, so later snippets can
        // use it by name.
        Run("panel = ...", {static_cast<engine::Object*>(panel)});
    }
    engine::Text* Child(const std::string& name, const std::string& text) {
        auto* go = engine::GameObject::Create(name, true);
        go->transform()->SetParent(root->transform(), false);
        auto* t = go->AddComponent<engine::Text>();
        t->SetText(text);
        return t;
    }
    // The code goes first in the argument list. HostTestRun compiles it and passes the remaining
    // values on to the chunk.
    void Run(const std::string& code, orv::ScriptValues args = {}) {
        lua->CallFunction("HostTestRun", [&] {
            orv::ScriptValues all{code};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }());
    }
    std::string Calls() {
        auto r = lua->CallFunction("Calls", {});
        // A call that gives no result becomes an empty string, so the comparison fails with a
        // readable message instead of an access past the end.
        return r.empty() ? "" : std::get<std::string>(r[0]);
    }
    void Frames(int n, double step = 0.1) { engine->RunFrames(n, step); }

    orv::LuaManager* lua = nullptr;
    engine::GameObject* root = nullptr;
    UIController* panel = nullptr;
    engine::Text *title = nullptr, *first = nullptr, *second = nullptr;
};

// Three markers show three outcomes: 7 becomes Bag, while 8 and 9 vanish and leave the double
// space and the empty brackets. Afterwards the panel is neither visible nor active.
TEST_F(UIControllerTest, InitializeReplacesTextIdsCallsThePanelScriptAndHides) {
    Run("panel:Initialize('Bag')");
    EXPECT_EQ(title->text(), "Bag of  ()");  // a number result and a missing id become empty
    EXPECT_EQ(Calls(), "init:BagPanel");
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(root->activeSelf());
    // Lua lists start at 1, so texts[1] is the first text. The lower-case name finds nothing, as
    // names are compared with case.
    Run("Log(tostring(panel:FindText('Name') == panel.texts[1]) .. ':' .. tostring(panel:FindText('name')))");
    EXPECT_EQ(Calls(), "true:nil");
}

// The panel is hidden before the handlers are set, so that hiding adds no entries. The handler
// returns the global veto: false refuses, and Open itself returns false, but nil lets the panel
// open. The third Open finds the panel visible and returns true without asking again.
TEST_F(UIControllerTest, OpenCallsOnOpenOnceAndAVetoKeepsThePanelHidden) {
    Run(R"(
        panel:Hide(true)
        panel.onVisible = function(v) Log("visible:" .. tostring(v)) end
        panel.onOpen = function(a, b) Log("open:" .. tostring(a) .. ":" .. tostring(b)) return veto end
        veto = false
        Log(tostring(panel:Open(1, "x")))
        veto = nil
        Log(tostring(panel:Open(2)))
        Log(tostring(panel:Open(3)))
    )");
    EXPECT_EQ(Calls(), "open:1:x,false,open:2:nil,visible:true,true,true");
    EXPECT_TRUE(root->activeSelf());
}

// A result of false keeps the panel open, whereas an error in onClose is logged and closing goes
// on, so a broken script cannot leave a panel stuck on screen. Neither Close calls onHide. The one
// entry comes from the last Hide(false), and its true is the new visible state, not the argument.
TEST_F(UIControllerTest, CloseVetoAndHide) {
    Run(R"(
        panel:Hide(false)
        panel.onClose = function() Log("close") return false end
        panel.onHide = function(v) Log("hide:" .. tostring(v)) end
        panel:Close()
        Log(tostring(panel.visible))
        panel.onClose = function() error("close failed") end
        panel:Close()
        Log(tostring(panel.visible))
        panel:Hide(false)
    )");
    EXPECT_EQ(Calls(), "close,true,false,hide:true");
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "close failed"));
}

TEST_F(UIControllerTest, FadeOutRunsFrameByFrameAndDeactivatesJustBeforeTheEndCall) {
    Run(R"(
        panel:Hide(false)
        panel.onVisible = function(v) Log("visible:" .. tostring(v)) end
        panel:SetFadeOut(0.3, function(p) Log(string.format("%.2f:%s", p, tostring(panel.gameObjct.activeSelf))) end)
    )");
    Frames(1);  // the fade's first step uses the frame time
    Run("panel:Close()");
    Frames(5);
    const std::string calls = Calls();
    // Steps of 0.1 s in a fade of 0.3 s give a third, two thirds and 1, with the object still
    // active. The three entries and two commas make 29 characters.
    EXPECT_EQ(calls.substr(0, 29), "0.33:true,0.67:true,1.00:true") << calls;
    // The panel is deactivated and reported as not visible before the fade handler gets its
    // closing call with 1, so that handler already sees an inactive object.
    EXPECT_NE(calls.find("visible:false,1.00:false"), std::string::npos) << calls;
    // A value of -1 means that no fade-out is running.
    EXPECT_FLOAT_EQ(panel->fadeOutTime, -1.0f);
    EXPECT_FALSE(root->activeSelf());
}

// Two frames bring the fade-out to 0.2 of its 0.5 s, so it is still running when Open comes. It is
// dropped without its closing step, or visible:false would appear in the calls and the panel would
// be switched off while fading in.
TEST_F(UIControllerTest, OpenDuringAFadeOutStartsTheFadeInWithoutDeactivating) {
    Run(R"(
        panel:Hide(false)
        panel.onVisible = function(v) Log("visible:" .. tostring(v)) end
        panel:SetFadeOut(0.5, function(p) end)
        panel:SetFadeIn(0.2, function(p) Log(string.format("in:%.1f", p)) end)
    )");
    Frames(1);
    Run("panel:Close()");
    Frames(2);
    Run("panel:Open()");
    Frames(3);
    EXPECT_EQ(Calls(), "visible:true,in:0.5,in:1.0,in:1.0");  // the end call repeats 1
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FLOAT_EQ(panel->fadeOutTime, -1.0f);
}

// The style name is used twice, as the atlas and as the first part of the sprite name: blue_btn_ok
// becomes red_btn_ok in the atlas red. For the other image the lookup returns null, and it keeps
// its old sprite instead of going blank.
TEST_F(UIControllerTest, ChangeStyleSwapsOnlySpritesTheAtlasHas) {
    auto* texture = engine::Texture2D::Create(4, 4, engine::TextureFormat::RGBA32, false);
    auto sprite = [&](const std::string& name) { return engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, name); };
    engine::Sprite* redOk = sprite("red_btn_ok");
    auto* ok = root->AddComponent<engine::Image>();
    ok->SetSprite(sprite("blue_btn_ok"));
    auto* childObject = engine::GameObject::Create("Cancel", true);
    childObject->transform()->SetParent(root->transform(), false);
    childObject->SetActive(false);  // inactive images change too
    auto* cancel = childObject->AddComponent<engine::Image>();
    engine::Sprite* blueCancel = sprite("blue_btn_cancel");
    cancel->SetSprite(blueCancel);
    orv::SetAtlasSpriteLookup([&](const std::string& atlas, const std::string& name) -> engine::Sprite* {
        return atlas == "red" && name == "red_btn_ok" ? redOk : nullptr;
    });
    panel->ChangeStyle("red");
    orv::SetAtlasSpriteLookup(nullptr);
    EXPECT_EQ(ok->sprite(), redOk);
    EXPECT_EQ(cancel->sprite(), blueCancel);
}

}  // namespace
