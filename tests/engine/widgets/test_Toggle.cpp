// Toggles alone and in groups: clicks, notifications, silent changes, the
// one-stays-on rule and switching it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

using namespace engine;

namespace {

// Puts three toggles in one group and checks which are on and what they report after clicks and
// direct changes. Each toggle's listener writes its index and "+" or "-" to a shared log, so a
// test can check the order across toggles. The first frame matters: it lets the group apply its
// rule, so tests run it and then clear the log before the step they examine.
class ToggleTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        group = Element("Tabs", 0, 0, 400, 300)->AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* go = Element("Tab" + std::to_string(i), 10 + 100.0f * float(i), 10, 80, 40, group->gameObject());
            go->AddComponent<Image>();
            auto* t = go->AddComponent<Toggle>();
            t->SetGroup(group);
            // The index is captured by value, because the loop variable is gone when the listener
            // runs.
            t->onValueChanged().AddListener([this, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles.push_back(t);
        }
    }
    void Click(int i) {
        // The centre of tab i: its left edge 10 + 100 * i plus half of 80, and 10 plus half of 40.
        const Vector2 p{50 + 100.0f * float(i), 30};
        Press(p);
        Release(p);
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : toggles) s.push_back(t->isOn());
        return s;
    }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, GroupStartsWithTheFirstOnAndSwitchesTheOthersOff) {
    Frames(1);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    log.clear();
    Click(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The tab that goes off reports before the one that comes on.
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    log.clear();
    Click(2);  // the last one on stays on
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleTest, AllowSwitchOffLetsTheLastOneGo) {
    // Set before the first frame, which would otherwise switch the first tab on.
    group->SetAllowSwitchOff(true);
    Frames(1);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    Click(1);
    Click(1);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log, (std::vector<std::string>{"1+", "1-"}));
}

TEST_F(ToggleTest, SilentChangesKeepTheGroupRule) {
    Frames(1);
    log.clear();
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    // Tab 0 was switched off by the group, and that change is silent too.
    EXPECT_TRUE(log.empty());
    group->SetAllTogglesOff();  // allowed even when the group keeps one on
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    // Unlike the call above, this one notifies.
    EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, LeavingTheGroupAndInteractable) {
    Frames(1);
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);  // no longer switches the others off
    // Tab 0 stays on as the group's own choice while tab 2 is on outside it.
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(group->toggles().size(), 2u);
    toggles[1]->SetInteractable(false);
    log.clear();
    Click(1);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleTest, CheckMarkFollowsTheState) {
    auto* mark = Element("Check", 0, 0, 10, 10, toggles[1]->gameObject())->AddComponent<Image>();
    toggles[1]->SetGraphic(mark);
    Frames(1);
    // Tab 1 is off here because the first frame turned tab 0 on, so its mark is hidden.
    EXPECT_FALSE(mark->enabled());
    Click(1);
    EXPECT_TRUE(mark->enabled());
}

}  // namespace
