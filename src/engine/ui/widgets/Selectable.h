// The base of every interactive widget: the interactable switch, the colour
// transition of a target graphic between normal, highlighted, pressed,
// selected and disabled, and navigation to neighbouring selectables.
//
// State: disabled when not interactable (or a canvas group above forbids
// interaction); otherwise pressed while a left press that began on it is
// held with the pointer over it, highlighted while the pointer is over it,
// selected while it is the event system's selection, normal otherwise.
// The colour is applied at once (there is no cross-fade).
//
// Navigation: Automatic picks the nearest interactable selectable whose
// centre lies in the moved direction; Explicit uses the four set neighbours;
// None ignores moves. Subclasses that use moves themselves (sliders)
// override OnMove and call the base for the other axis.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
};

struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    class Selectable* selectOnUp = nullptr;
    class Selectable* selectOnDown = nullptr;
    class Selectable* selectOnLeft = nullptr;
    class Selectable* selectOnRight = nullptr;
};

class Selectable : public Component,
                   public PointerDownReceiver,
                   public PointerUpReceiver,
                   public PointerEnterReceiver,
                   public PointerExitReceiver,
                   public SelectReceiver,
                   public DeselectReceiver,
                   public MoveReceiver {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    // Every enabled selectable, in enabling order (weakly held, so a
    // selectable that went away with its engine is never returned).
    static std::vector<Selectable*> allSelectables();

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable and allowed by the canvas groups above and enabled.
    bool IsInteractable() const;

    Transition transition() const { return transition_; }
    void SetTransition(Transition value) { transition_ = value; Refresh(); }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& value) { colors_ = value; Refresh(); }
    Graphic* targetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    Navigation navigation() const { return navigation_; }
    void SetNavigation(const Navigation& value) { navigation_ = value; }

    SelectionState currentSelectionState() const;
    bool IsPressed() const { return IsInteractable() && pointerDown_ && pointerInside_; }
    bool IsHighlighted() const { return IsInteractable() && pointerInside_; }

    // Makes this the event system's selection.
    virtual void Select();

    // Neighbours along a direction (in world space); null when there is none.
    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();
    Selectable* FindSelectable(Vector3 direction);

    void OnPointerDown(PointerEventInfo& eventData) override;
    void OnPointerUp(PointerEventInfo& eventData) override;
    void OnPointerEnter(PointerEventInfo& eventData) override;
    void OnPointerExit(PointerEventInfo& eventData) override;
    void OnSelect(EventInfo& eventData) override;
    void OnDeselect(EventInfo& eventData) override;
    void OnMove(MoveEventInfo& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { Refresh(); }

    // Applies the colour of the current state; subclasses extend it.
    virtual void DoStateTransition(SelectionState state);
    void Refresh() { DoStateTransition(currentSelectionState()); }
    bool hasSelection() const { return hasSelection_; }

private:
    void Navigate(MoveEventInfo& eventData, Selectable* target);

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    Navigation navigation_;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
};

}  // namespace engine
