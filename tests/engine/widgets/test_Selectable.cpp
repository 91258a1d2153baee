// Buttons: clicks and Submit, the colour of each state, and arrow-key
// navigation between selectables.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/Button.h"

using namespace engine;

namespace {

// Builds buttons with MakeButton and drives them with presses, pointer moves and navigation keys.
// The tests follow that input to three results: the clicks raised, the colour of the target
// graphic and the object the event system holds as selected. That selection is shared state:
// Submit and the arrow keys act on it, so a test first clicks a button or selects it directly.
class SelectableTest : public testing_support::UITest {
protected:
    Button* MakeButton(const char* name, float x, float y) {
        auto* go = Element(name, x, y, 80, 40);
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
};

TEST_F(SelectableTest, ClickAndSubmitRaiseOnClickOnlyWhenInteractable) {
    auto* b = MakeButton("OK", 10, 10);
    int clicks = 0;
    b->onClick().AddListener([&] { ++clicks; });
    Press({50, 30});
    Release({50, 30});
    EXPECT_EQ(clicks, 1);
    // The click has also selected the button, which is how Submit reaches it next.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b->gameObject());
    input().PressKey(NavigationKey::Submit);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    b->SetInteractable(false);
    // Disabling the selected button clears the selection at once, with no frame in between.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    Press({50, 30});
    Release({50, 30});
    EXPECT_EQ(clicks, 2);
}

TEST_F(SelectableTest, ColourFollowsTheState) {
    auto* b = MakeButton("OK", 10, 10);
    ColorBlock colors;
    // Five different colours, so that a wrong state shows up as a wrong colour.
    colors.normalColor = Color::white();
    colors.highlightedColor = Color::yellow();
    colors.pressedColor = Color::red();
    colors.selectedColor = Color::blue();
    colors.disabledColor = Color::gray();
    b->SetColors(colors);
    // Nothing here assigns a graphic; the button must have one from the Image added beside it.
    auto* g = b->targetGraphic();
    ASSERT_NE(g, nullptr);
    Frames(1);
    EXPECT_EQ(g->color(), Color::white());
    MoveTo({50, 30});
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(g->color(), Color::yellow());
    input().PressMouseButton(0);
    Frames(1);
    EXPECT_EQ(g->color(), Color::red());
    MoveTo({300, 200});  // held, but off the button: no longer pressed
    // The press selected the button, so it falls back to the selected colour, not to the normal
    // one.
    EXPECT_EQ(g->color(), Color::blue());
    input().ReleaseMouseButton(0);
    Frames(1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
    b->SetInteractable(false);
    // Disabled wins over selected, and the colour changes without another frame.
    EXPECT_EQ(g->color(), Color::gray());
}

TEST_F(SelectableTest, ArrowKeysMoveTheSelectionToTheNearestNeighbour) {
    auto* left = MakeButton("Left", 10, 100);
    auto* right = MakeButton("Right", 150, 100);
    auto* farRight = MakeButton("FarRight", 300, 100);
    auto* below = MakeButton("Below", 10, 10);
    Frames(1);
    // Right at x 150 and FarRight at x 300 share the row of Left; the nearer one must be chosen.
    eventSystem->SetSelectedGameObject(left->gameObject());
    input().PressKey(NavigationKey::Right);
    Frames(1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), right->gameObject());
    farRight->SetInteractable(false);
    input().PressKey(NavigationKey::Right);
    Frames(1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), right->gameObject());  // nothing interactable further right
    eventSystem->SetSelectedGameObject(left->gameObject());
    Navigation nav;
    // In explicit mode just the links set here count, although Right still stands beside Left.
    nav.mode = Navigation::Mode::Explicit;
    nav.selectOnDown = below;
    left->SetNavigation(nav);
    input().PressKey(NavigationKey::Right);  // explicit: no right neighbour
    Frames(1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), left->gameObject());
    input().PressKey(NavigationKey::Down);
    Frames(1);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), below->gameObject());
}

}  // namespace
