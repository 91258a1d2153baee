/*
 * Connects the engine widgets' own notifications to the script listeners, after the base class has
 * done its part.
 */
#include "ui/UIInputWidgets.h"

namespace orv {

void UIDropdown::SetValue(int v) {
    engine::Dropdown::SetValue(v);
    CallListeners();
}

void UIDropdown::DestroyDropdownList(engine::GameObject* list) {
    engine::Dropdown::DestroyDropdownList(list);
    CallListeners();
}

void UIInputField::Start() {
    engine::InputField::Start();
    onValueChanged().AddListener([this](const std::string& text) {
        // The flag is read at each change, not at subscription, so scripts can switch it after
        // Start.
        if (onChangeEvent) listeners.CallAll(text, parameter);
    });
    onEndEdit().AddListener([this](const std::string& text) {
        if (onEndEvent) listeners.CallAll(text, parameter);
    });
}

void UISlider::Start() {
    engine::Slider::Start();
    onValueChanged().AddListener([this](float) { listeners.CallAll(this); });
}

}  // namespace orv
