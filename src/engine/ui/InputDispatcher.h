// The input module for mouse, touch and keys.
//
// Per pointer and frame: raycast under the pointer; on press: pointer-down
// to the first object from the hit up that handles it (else the press goes
// to the nearest click handler), initialise-potential-drag to the nearest
// drag handler; while held and moved beyond the event system's drag
// threshold: begin-drag, then drag every frame it moves (a drag that starts
// cancels the click: pointer-up goes to the pressed object); on release:
// pointer-up to the pressed object, click when the release is over the same
// click handler, else drop onto the object under the pointer when dragging,
// then end-drag. Enter and exit follow the hover; scroll goes to the nearest
// scroll handler. Keys: arrows send move, submit and cancel go to the
// selected object.
#pragma once

#include <map>

#include "engine/ui/BaseInputModule.h"

namespace engine {

class InputDispatcher final : public BaseInputModule {
public:
    // Presses within this time on the same object count as one more click.
    double multiClickTime = 0.3;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    // The pointer's data (made on first use); mouse buttons -1, -2, -3.
    PointerEventInfo& GetPointerData(int pointerId);

private:
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPress(PointerEventInfo& data, bool pressed, bool released);
    void ProcessMove(PointerEventInfo& data);
    void ProcessDrag(PointerEventInfo& data);
    void ReleasePointer(PointerEventInfo& data);
    void Raycast(PointerEventInfo& data);
    void SendUpdateToSelected();
    void SendNavigation();
    void DeselectIfSelectionChanged(GameObject* currentOver, EventInfo& data);
    double Now() const;

    std::map<int, PointerEventInfo> pointers_;
    std::vector<RaycastResult> hits_;
    bool mouseSeen_ = false;
};

}  // namespace engine
