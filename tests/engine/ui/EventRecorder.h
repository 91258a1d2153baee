// A component that records every event it receives as "object:Kind" in a
// shared log. Which kinds it handles is chosen by the template flags, so a
// test can build elements that handle only some kinds.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/EventHandlers.h"

namespace testing_support {

using EventLog = std::vector<std::string>;

// Holds the log and the name, and is no component itself. The recorders below inherit it next to
// Component and the receivers they handle, so the choice of recorder class decides which events an
// element takes.
class Recorder {
protected:
    // An owner "Button" with kind "Down" adds "Button:Down". The log pointer is not checked, so it
    // must be set before the first event arrives.
    void Note(const char* kind) { log->push_back(owner + ":" + kind); }

public:
    // Not owned. Several recorders can share one log, which then shows the order of events across
    // objects.
    EventLog* log = nullptr;
    std::string owner;
};

// Pointer enter/exit/down/up/click.
class PointerRecorder : public engine::Component,
                        public Recorder,
                        public engine::PointerEnterReceiver,
                        public engine::PointerExitReceiver,
                        public engine::PointerDownReceiver,
                        public engine::PointerUpReceiver,
                        public engine::PointerClickReceiver {
public:
    // Copied out during the call, so a test can read it after the event data is gone. Each click
    // overwrites it.
    int lastClickCount = 0;
    void OnPointerEnter(engine::PointerEventInfo&) override { Note("Enter"); }
    void OnPointerExit(engine::PointerEventInfo&) override { Note("Exit"); }
    void OnPointerDown(engine::PointerEventInfo&) override { Note("Down"); }
    void OnPointerUp(engine::PointerEventInfo&) override { Note("Up"); }
    void OnPointerClick(engine::PointerEventInfo& d) override {
        lastClickCount = d.clickCount;
        Note("Click");
    }
};

// Takes clicks but implements no down or up receiver, unlike PointerRecorder.
class ClickRecorder : public engine::Component, public Recorder, public engine::PointerClickReceiver {
public:
    void OnPointerClick(engine::PointerEventInfo&) override { Note("Click"); }
};

class DragRecorder : public engine::Component,
                     public Recorder,
                     public engine::PotentialDragReceiver,
                     public engine::BeginDragReceiver,
                     public engine::DragReceiver,
                     public engine::EndDragReceiver {
public:
    // The movement of the latest drag event alone, not the sum over the drag.
    engine::Vector2 lastDelta;
    // The logged kind is shorter than the method's name; expected logs must spell it "InitDrag".
    void OnInitializePotentialDrag(engine::PointerEventInfo&) override { Note("InitDrag"); }
    void OnBeginDrag(engine::PointerEventInfo&) override { Note("BeginDrag"); }
    void OnDrag(engine::PointerEventInfo& d) override {
        lastDelta = d.delta;
        Note("Drag");
    }
    void OnEndDrag(engine::PointerEventInfo&) override { Note("EndDrag"); }
};

// Kept apart from DragRecorder, so the dragged object and the drop target can log under different
// owners.
class DropScrollRecorder : public engine::Component,
                           public Recorder,
                           public engine::DropReceiver,
                           public engine::ScrollReceiver {
public:
    void OnDrop(engine::PointerEventInfo&) override { Note("Drop"); }
    void OnScroll(engine::PointerEventInfo&) override { Note("Scroll"); }
};

class SelectionRecorder : public engine::Component,
                          public Recorder,
                          public engine::SelectReceiver,
                          public engine::DeselectReceiver,
                          public engine::UpdateSelectedReceiver,
                          public engine::MoveReceiver,
                          public engine::SubmitReceiver,
                          public engine::CancelReceiver {
public:
    // Stays None until the first move event arrives.
    engine::MoveDirection lastMove = engine::MoveDirection::None;
    void OnSelect(engine::EventInfo&) override { Note("Select"); }
    void OnDeselect(engine::EventInfo&) override { Note("Deselect"); }
    void OnUpdateSelected(engine::EventInfo&) override { Note("UpdateSelected"); }
    void OnMove(engine::MoveEventInfo& d) override {
        lastMove = d.moveDir;
        Note("Move");
    }
    void OnSubmit(engine::EventInfo&) override { Note("Submit"); }
    void OnCancel(engine::EventInfo&) override { Note("Cancel"); }
};

// T must be a component that also derives from Recorder. Log and owner are filled in after
// AddComponent returns, so no event may reach the recorder before then. The log is kept by address
// and must outlive the recorder.
template <typename T>
T* Record(engine::GameObject* go, EventLog& log) {
    T* r = go->AddComponent<T>();
    r->log = &log;
    // A copy of the name as it is now; renaming the object later doesn't change what gets logged.
    r->owner = go->name();
    return r;
}

}  // namespace testing_support
