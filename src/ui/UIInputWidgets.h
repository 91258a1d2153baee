// The engine's dropdown, input field and slider with listeners that the
// scripts add (each function once):
// - UIDropdown calls them with the value whenever the value is set and each
//   time its option list closes, chosen or not;
// - UIInputField calls them with (text, parameter) on every change when
//   onChangeEvent is on and at the end of editing when onEndEvent is on;
// - UISlider calls them with the slider on every change of its value, from
//   drags, keys and scripts alike (SetValueWithoutNotify excepted), once it
//   has started: it subscribes in Start, so a value set in the frame the
//   slider was added (or while its panel has never been active) reaches only
//   the engine slider's own value listeners.
// Errors raised by the listeners are not caught here: they reach whoever
// changed the value (the engine logs those from input).
#pragma once

#include <memory>
#include <string>

#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "ui/ScriptCallback.h"

namespace orv {

class UIDropdown : public engine::Dropdown {
public:
    ScriptListeners<int> listeners;

    int value() const { return engine::Dropdown::value(); }
    // Sets the value, then calls the listeners.
    void SetValue(int value);
    void AddOption(const std::string& text) { engine::Dropdown::AddOption(text); }
    void ClearOption() { ClearOptions(); }
    void SetInteractable(bool value) { engine::Dropdown::SetInteractable(value); }
    void CallListeners() { listeners.CallAll(value()); }

protected:
    void DestroyDropdownList(engine::GameObject* list) override;
};

class UIInputField : public engine::InputField {
public:
    ScriptListeners<const std::string&, const std::shared_ptr<void>&> listeners;
    std::shared_ptr<void> parameter;  // kept for the scripts (the binding stores a Lua value)
    bool onChangeEvent = true;
    bool onEndEvent = true;

    void ClearListener() { listeners.Clear(); }

protected:
    void Start() override;
};

class UISlider : public engine::Slider {
public:
    ScriptListeners<UISlider*> listeners;
    std::shared_ptr<void> parameter;

protected:
    void Start() override;
};

}  // namespace orv
