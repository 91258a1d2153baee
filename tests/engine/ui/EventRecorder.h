// A component that records every event it receives as "object:Kind" in a
// shared log. Which kinds it handles is chosen by the template flags, so a
// test can build elements that handle only some kinds.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/EventHandlers.h"

namespace testing_support {

using EventLog = std::vector<std::string>;

class Recorder {
protected:
    void Note(const char* kind) { log->push_back(owner + ":" + kind); }

public:
    EventLog* log = nullptr;
    std::string owner;
};

// Pointer enter/exit/down/up/click.
class PointerRecorder : public engine::Component,
                        public Recorder,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
public:
    int lastClickCount = 0;
    void OnPointerEnter(engine::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(engine::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(engine::PointerEventData& d) override {
        lastClickCount = d.clickCount;
        Note("Click");
    }
};

class ClickRecorder : public engine::Component, public Recorder, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { Note("Click"); }
};

class DragRecorder : public engine::Component,
                     public Recorder,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    engine::Vector2 lastDelta;
    void OnInitializePotentialDrag(engine::PointerEventData&) override { Note("InitDrag"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(engine::PointerEventData& d) override {
        lastDelta = d.delta;
        Note("Drag");
    }
    void OnEndDrag(engine::PointerEventData&) override { Note("EndDrag"); }
};

class DropScrollRecorder : public engine::Component,
                           public Recorder,
                           public engine::IDropHandler,
                           public engine::IScrollHandler {
public:
    void OnDrop(engine::PointerEventData&) override { Note("Drop"); }
    void OnScroll(engine::PointerEventData&) override { Note("Scroll"); }
};

class SelectionRecorder : public engine::Component,
                          public Recorder,
                          public engine::ISelectHandler,
                          public engine::IDeselectHandler,
                          public engine::IUpdateSelectedHandler,
                          public engine::IMoveHandler,
                          public engine::ISubmitHandler,
                          public engine::ICancelHandler {
public:
    engine::MoveDirection lastMove = engine::MoveDirection::None;
    void OnSelect(engine::BaseEventData&) override { Note("Select"); }
    void OnDeselect(engine::BaseEventData&) override { Note("Deselect"); }
    void OnUpdateSelected(engine::BaseEventData&) override { Note("UpdateSelected"); }
    void OnMove(engine::AxisEventData& d) override {
        lastMove = d.moveDir;
        Note("Move");
    }
    void OnSubmit(engine::BaseEventData&) override { Note("Submit"); }
    void OnCancel(engine::BaseEventData&) override { Note("Cancel"); }
};

template <typename T>
T* Record(engine::GameObject* go, EventLog& log) {
    T* r = go->AddComponent<T>();
    r->log = &log;
    r->owner = go->name();
    return r;
}

}  // namespace testing_support
