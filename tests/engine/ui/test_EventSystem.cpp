// Pointer, drag, scroll and selection events through the standalone input
// module, and delivery to one object or up the hierarchy.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/EventRelay.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventRecorder.h"
#include "engine/ui/UIFixture.h"

using namespace engine;
using testing_support::EventLog;
using testing_support::Record;
using Log = std::vector<std::string>;

namespace {

// The tests here record into the one event log, so the order of calls across different objects can
// be compared, not just whether each object was called. A test that acts in several stages clears
// the log between them and then states only what the last stage added.
class EventSystemTest : public testing_support::UITest {
protected:
    // The Image gives the element a graphic for the pointer to land on, whether or not it has
    // handlers. Positions count from the parent's corner when a parent is given.
    GameObject* Box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto* go = Element(name, x, y, w, h, parent);
        go->AddComponent<Image>();
        return go;
    }
    EventLog events;
};

// A press is handled before the hover of the same frame, so a pointer that
// appears pressed gets down before enter.
TEST_F(EventSystemTest, PressAndReleaseOnAnElementClicksIt) {
    Record<testing_support::PointerRecorder>(Box("Button", 0, 0, 100, 100), events);
    Frames(1);
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(events, (Log{"Button:Down", "Button:Enter", "Button:Up", "Button:Click"}));
}

TEST_F(EventSystemTest, ReleaseElsewhereSendsUpButNoClick) {
    Record<testing_support::PointerRecorder>(Box("Button", 0, 0, 100, 100), events);
    Press({50, 50});
    Release({250, 50});
    // The release at x 250 lies outside the button's 0 to 100, so there is no Click. Up still goes
    // to the object that took the press, and it comes before Exit because buttons are handled
    // ahead of hover.
    EXPECT_EQ(events, (Log{"Button:Down", "Button:Enter", "Button:Up", "Button:Exit"}));
}

TEST_F(EventSystemTest, QuickSecondClickCountsTwo) {
    auto* r = Record<testing_support::PointerRecorder>(Box("Button", 0, 0, 100, 100), events);
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(r->lastClickCount, 1);
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(r->lastClickCount, 2);
    // After the pause the count restarts at 1 instead of going on to 3.
    Frames(5);  // past the multi-click time
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(r->lastClickCount, 1);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
    auto* panel = Box("Panel", 0, 0, 200, 200);
    Record<testing_support::PointerRecorder>(panel, events);
    Record<testing_support::DropScrollRecorder>(panel, events);
    Box("Icon", 10, 10, 50, 50, Box("Frame", 0, 0, 100, 100, panel));  // no handlers on either
    // The point lies in Icon, Frame and Panel at once. Icon is hit, and each event climbs past
    // Frame to Panel, so Panel is named in the log although it was never the object directly under
    // the pointer.
    Press({20, 20});
    Release({20, 20});
    // The scroll is only queued here. The move to the same point delivers it, and since the
    // hovered object has not changed no second Enter is logged.
    input().AddScroll({0, 1});
    MoveTo({20, 20});
    EXPECT_EQ(events, (Log{"Panel:Down", "Panel:Enter", "Panel:Up", "Panel:Click", "Panel:Scroll"}));
}

TEST_F(EventSystemTest, DragStartsOnlyPastTheThreshold) {
    auto* r = Record<testing_support::DragRecorder>(Box("Handle", 0, 0, 100, 100), events);
    eventSystem->pixelDragThreshold = 10;
    Press({50, 50});
    MoveTo({56, 50});  // 6 px: not yet
    EXPECT_EQ(events, (Log{"Handle:InitDrag"}));
    // The distance counts along the diagonal: the square root of 64 + 64 is about 11.3, which
    // passes 10 although neither axis does alone.
    MoveTo({58, 58});  // 8 x 8 from the press: beyond 10 px
    EXPECT_EQ(events, (Log{"Handle:InitDrag", "Handle:BeginDrag", "Handle:Drag"}));
    // The delta runs from the previous pointer position, not from the press: (58, 58) less (56,
    // 50) is (2, 8), so the 6 px moved below the threshold are not handed over later.
    EXPECT_EQ(r->lastDelta, (Vector2{2, 8}));
    MoveTo({58, 58});  // no movement: no drag step
    Release({58, 58});
    EXPECT_EQ(events, (Log{"Handle:InitDrag", "Handle:BeginDrag", "Handle:Drag", "Handle:EndDrag"}));
}

TEST_F(EventSystemTest, DragOnAButtonGoesToTheEnclosingListAndCancelsTheClick) {
    auto* list = Box("List", 0, 0, 200, 200);
    Record<testing_support::DragRecorder>(list, events);
    Record<testing_support::PointerRecorder>(Box("Item", 0, 0, 100, 100, list), events);
    Press({50, 50});
    MoveTo({50, 80});
    Release({50, 80});
    // The press goes to Item, while the drag goes to List, the nearest drag handler above it. Once
    // the drag begins on another object than the pressed one, Item gets its Up early, between
    // BeginDrag and the first Drag, and the later release can no longer click it. Item gets no
    // Exit, since (50, 80) is still inside it.
    EXPECT_EQ(events, (Log{"Item:Down", "List:InitDrag", "Item:Enter", "List:BeginDrag", "Item:Up", "List:Drag",
                        "List:EndDrag"}));
}

TEST_F(EventSystemTest, DraggedThingIsDroppedOnWhatLiesUnderThePointer) {
    Record<testing_support::DragRecorder>(Box("Card", 0, 0, 100, 100), events);
    Record<testing_support::DropScrollRecorder>(Box("Slot", 200, 0, 100, 100), events);
    Press({50, 50});
    MoveTo({250, 50});
    Release({250, 50});
    // Drop reaches the target before EndDrag reaches the dragged object, so a source's EndDrag
    // handler can rely on the drop having been dealt with.
    EXPECT_EQ(events, (Log{"Card:InitDrag", "Card:BeginDrag", "Card:Drag", "Slot:Drop", "Card:EndDrag"}));
}

TEST_F(EventSystemTest, HoverSendsEnterAndExitUpToTheCommonParent) {
    auto* parent = Box("Parent", 0, 0, 200, 100);
    Record<testing_support::PointerRecorder>(parent, events);
    Record<testing_support::PointerRecorder>(Box("Left", 0, 0, 100, 100, parent), events);
    Record<testing_support::PointerRecorder>(Box("Right", 100, 0, 100, 100, parent), events);
    MoveTo({50, 50});
    EXPECT_EQ(events, (Log{"Left:Enter", "Parent:Enter"}));
    events.clear();
    MoveTo({150, 50});
    // Parent is above both Left and Right, so moving between them neither leaves nor enters it.
    // Only the part of the chain below the common parent is told.
    EXPECT_EQ(events, (Log{"Left:Exit", "Right:Enter"}));
    events.clear();
    MoveTo({350, 50});
    EXPECT_EQ(events, (Log{"Right:Exit", "Parent:Exit"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, TouchTapClicksAndLeaves) {
    Record<testing_support::PointerRecorder>(Box("Button", 0, 0, 100, 100), events);
    // The touch id 3 is also the pointer id that the hover query below takes.
    input().BeginTouch(3, {40, 40});
    Frames(1);
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(3));
    input().EndTouch(3, {40, 40});
    Frames(1);
    // A touch gets Enter before Down, the reverse of the mouse order, and ends with Exit because a
    // lifted finger no longer hovers over anything.
    EXPECT_EQ(events, (Log{"Button:Enter", "Button:Down", "Button:Up", "Button:Click", "Button:Exit"}));
}

TEST_F(EventSystemTest, ExecuteReachesOneObjectAndHierarchyFindsTheNearest) {
    auto* parent = Box("Parent", 0, 0, 100, 100);
    Record<testing_support::ClickRecorder>(parent, events);
    auto* child = Box("Child", 0, 0, 50, 50, parent);
    PointerEventInfo data(eventSystem);
    // Execute looks at the given object alone, so the handler on the parent does not count and the
    // result is false.
    EXPECT_FALSE(EventRelay::Execute(child, data, EventRelay::pointerClickHandler));
    EXPECT_TRUE(events.empty());
    // ExecuteHierarchy climbs from the child and returns the object that handled the event.
    // Together with the direct call below this makes the two clicks in the log.
    EXPECT_EQ(EventRelay::ExecuteHierarchy(child, data, EventRelay::pointerClickHandler), parent);
    EXPECT_TRUE(EventRelay::Execute(parent, data, EventRelay::pointerClickHandler));
    EXPECT_EQ(events, (Log{"Parent:Click", "Parent:Click"}));
    // Disabled handlers and inactive objects receive nothing.
    parent->GetComponent<testing_support::ClickRecorder>()->SetEnabled(false);
    EXPECT_FALSE(EventRelay::Execute(parent, data, EventRelay::pointerClickHandler));
    // The search from the child also climbs, but the only click handler on the way is disabled, so
    // it ends with null.
    EXPECT_EQ(EventRelay::GetEventHandler<PointerClickReceiver>(child), nullptr);
}

class ThrowingClick : public Component, public PointerClickReceiver {
public:
    void OnPointerClick(PointerEventInfo&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    auto* go = Box("Button", 0, 0, 100, 100);
    go->AddComponent<ThrowingClick>();
    Record<testing_support::ClickRecorder>(go, events);
    PointerEventInfo data(eventSystem);
    // The exception stays inside Execute, which still reports the event as handled.
    EXPECT_TRUE(EventRelay::Execute(go, data, EventRelay::pointerClickHandler));
    EXPECT_EQ(events, (Log{"Button:Click"}));
    EXPECT_TRUE(log.ContainsFragment(LogType::Exception, "boom") ||
                log.ContainsFragment(LogType::Error, "boom"));
}

TEST_F(EventSystemTest, SelectionMovesAndNavigationGoesToTheSelected) {
    auto* a = Box("A", 0, 0, 100, 100);
    auto* b = Box("B", 200, 0, 100, 100);
    auto* ra = Record<testing_support::SelectionRecorder>(a, events);
    Record<testing_support::SelectionRecorder>(b, events);
    eventSystem->SetSelectedGameObject(a);
    Frames(1);
    // Select is sent by the setter itself; UpdateSelected comes with the frame.
    EXPECT_EQ(events, (Log{"A:Select", "A:UpdateSelected"}));
    events.clear();
    input().PressKey(NavigationKey::Right);
    input().PressKey(NavigationKey::Submit);
    input().PressKey(NavigationKey::Cancel);
    Frames(1);
    // The selected object gets its UpdateSelected first, then the three keys pressed for the same
    // frame. Move only reports a direction here: A stays selected.
    EXPECT_EQ(events, (Log{"A:UpdateSelected", "A:Move", "A:Submit", "A:Cancel"}));
    EXPECT_EQ(ra->lastMove, MoveDirection::Right);
    events.clear();
    eventSystem->SetSelectedGameObject(b);
    // No frame runs in between, so both calls happen inside the setter, the old object first.
    EXPECT_EQ(events, (Log{"A:Deselect", "B:Select"}));
    events.clear();
    // Pressing on something that cannot be selected clears the selection.
    Box("Backdrop", 0, 200, 100, 100);
    Press({50, 250});
    // B is still selected when the frame starts and so gets one more UpdateSelected before the
    // press clears it.
    EXPECT_EQ(events, (Log{"B:UpdateSelected", "B:Deselect"}));
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

}  // namespace
