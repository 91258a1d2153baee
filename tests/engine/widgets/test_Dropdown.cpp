// Dropdown: showing the list, choosing an item, closing without choosing
// (the list-destroying step runs either way), values and interactable.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/Dropdown.h"

using namespace engine;

namespace {

// Records each close with the value at that moment, as a script-facing
// subclass would report it.
class RecordingDropdown : public Dropdown {
public:
    std::vector<int> closes;

protected:
    void DestroyDropdownList(GameObject* list) override {
        Dropdown::DestroyDropdownList(list);
        closes.push_back(value());
    }
};

class DropdownTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* go = Element("Dropdown", 100, 200, 150, 30);
        go->AddComponent<Image>();
        dropdown = go->AddComponent<RecordingDropdown>();
        caption = Element("Label", 0, 0, 150, 30, go)->AddComponent<Text>();
        caption->SetFont(&SharedFont());
        dropdown->SetCaptionText(caption);
        dropdown->itemFont = &SharedFont();
        dropdown->AddOptions({"Low", "Middle", "High"});
        dropdown->onValueChanged().AddListener([this](int v) { values.push_back(v); });
        Frames(1);
    }
    void Click(Vector2 p) {
        Press(p);
        Release(p);
    }
    // Items are 20 px high below the dropdown, whose bottom edge is at y 200.
    static Vector2 Item(int i) { return {175, 190 - 20.0f * float(i)}; }

    RecordingDropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndCloses) {
    EXPECT_EQ(caption->text(), "Low");
    Click({175, 215});
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->dropdownList()->transform()->childCount(), 3);
    EXPECT_EQ(HitNames(Item(2)).front(), "Item 2: High");
    Click(Item(2));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "High");
    EXPECT_EQ(values, (std::vector<int>{2}));
    EXPECT_EQ(dropdown->closes, (std::vector<int>{2}));
    Frames(1);
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    EXPECT_EQ(GameObject::Find("Blocker"), nullptr);
}

TEST_F(DropdownTest, ClosingWithoutChoosingKeepsTheValueButStillRunsTheCloseStep) {
    dropdown->SetValueWithoutNotify(1);
    Click({175, 215});
    ASSERT_TRUE(dropdown->IsExpanded());
    Click({20, 20});  // on the blocker
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->closes, (std::vector<int>{1}));
    Click({175, 215});
    input().PressKey(NavigationKey::Cancel);  // Escape closes too
    Frames(1);
    EXPECT_FALSE(dropdown->IsExpanded());
    Click({175, 215});
    Click(Item(1));  // the current value again: closes, no change
    EXPECT_EQ(dropdown->closes, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(values.empty());
}

TEST_F(DropdownTest, ValuesAreClampedAndInteractableGatesTheList) {
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->SetValue(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
    dropdown->SetInteractable(false);
    Click({175, 215});
    EXPECT_FALSE(dropdown->IsExpanded());
    dropdown->SetInteractable(true);
    dropdown->ClearOptions();
    EXPECT_EQ(caption->text(), "");
    Click({175, 215});
    EXPECT_FALSE(dropdown->IsExpanded());  // nothing to show
}

}  // namespace
