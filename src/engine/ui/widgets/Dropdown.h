// A drop-down list: a caption showing the chosen option's text, and, while
// shown, a list of the options below it over a full-screen blocker. Pressing
// the dropdown (or Submit) shows the list; pressing an item chooses it and
// closes the list; pressing the blocker or Cancel closes it without choosing.
//
// The list is built from code: a "Dropdown List" object (list background
// image) with one "Item <i>: <text>" per option (an image, a
// Toggle that is on for the current value, and a "Item Label" text when an
// item font is set), placed as the last children of the root canvas so they
// draw and take pointers in front of everything.
//
// Extension points for subclasses: CreateBlocker, CreateDropdownList and
// DestroyBlocker / DestroyDropdownList (the step in which the list goes
// away, run on every close, whether or not the value changed).
//
// value is the chosen option's index, clamped to the options (0 when there
// are none). onValueChanged(value) is raised when SetValue or a choice
// changes it; SetValueWithoutNotify changes it silently.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class Font;
class Text;
class Toggle;

class Dropdown : public Selectable, public PointerClickReceiver, public SubmitReceiver, public CancelReceiver {
public:
    struct OptionData {
        std::string text;
    };

    const std::vector<OptionData>& options() const { return options_; }
    void AddOption(std::string text);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }

    // The caption shows the current option's text (empty without options).
    Text* captionText() const { return captionText_.Get(); }
    void SetCaptionText(Text* text);
    void RefreshShownValue();

    // Look of the built list.
    Font* itemFont = nullptr;  // not owned; no item labels without one
    int itemFontSize = 14;
    float itemHeight = 20;

    bool IsExpanded() const { return list_.Get() != nullptr; }
    GameObject* dropdownList() const { return list_.Get(); }
    GameObject* blocker() const { return blocker_.Get(); }
    void Show();
    void Hide();

    WidgetEvent<int>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventInfo& eventData) override;
    void OnSubmit(EventInfo& eventData) override;
    void OnCancel(EventInfo& eventData) override;

protected:
    void OnDisable() override;

    // Covers the root canvas below the list; a press on it closes the list.
    virtual GameObject* CreateBlocker(GameObject* rootCanvas);
    virtual void DestroyBlocker(GameObject* blocker);
    virtual GameObject* CreateDropdownList(GameObject* rootCanvas);
    virtual void DestroyDropdownList(GameObject* list);

private:
    void Set(int v, bool notify);
    void OnSelectItem(int index);
    GameObject* RootCanvasObject() const;

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    WidgetEvent<int> onValueChanged_;
};

}  // namespace engine
