// The widgets for Lua: their state as properties, and their notifications
// as Add...Listener methods that take a Lua function. A listener that
// raises is logged and the widget goes on.
#include <string>
#include <utility>

#include "engine/ComponentTypes_lua.h"
#include "engine/RectTransform.h"
#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "luabind/State.h"

namespace engine {

namespace {

// Wraps a Lua function as a widget listener; errors stop at the listener.
template <typename... Args>
auto Listener(luabind::LuaFunction fn, const char* what) {
    return [fn = std::move(fn), what](Args... args) {
        try {
            fn.Call(args...);
        } catch (const std::exception& e) {
            Debug::LogError(std::string(what) + " listener failed: " + e.what());
        }
    };
}

}  // namespace

void RegisterWidgets(luabind::State& lua) {
    lua.Class<ColorBlock>("ColorBlock")
        .ValueType()
        /// @lua ColorBlock.New() -> ColorBlock -- the default tints
        .Factory([] { return ColorBlock{}; })
        /// @lua ColorBlock.normalColor, highlightedColor, pressedColor, selectedColor, disabledColor -- Color; colorMultiplier -- number
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
    /// @lua Selectable.Transition.None/ColorTint -- enumeration (Selectable.transition)
    lua.Enum<Selectable::Transition>("Selectable.Transition")
        .Value("None", Selectable::Transition::None).Value("ColorTint", Selectable::Transition::ColorTint);

    lua.Class<Selectable>("Selectable")
        .Inherits<Component>()
        /// @lua Selectable.colors -- ColorBlock (a copy: change it, then assign it back)
        .Property("colors", [](const Selectable& s) { return s.colors(); },
                  [](Selectable& s, const ColorBlock& c) { s.SetColors(c); })
        /// @lua Selectable.transition -- Selectable.Transition, read and write
        .Property("transition", &Selectable::transition, &Selectable::SetTransition)
        /// @lua Selectable.targetGraphic -- Graphic|nil, the graphic the tints apply to; read and write
        .Property("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic)
        /// @lua Selectable.interactable -- boolean, read and write
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        /// @lua Selectable:IsInteractable() -> boolean -- also false inside a non-interactable canvas group
        .Method("IsInteractable", &Selectable::IsInteractable)
        /// @lua Selectable:Select()
        .Method("Select", &Selectable::Select);
    luatypes::Add<Selectable>("Selectable");

    lua.Class<Button>("Button")
        .Inherits<Selectable>()
        /// @lua Button:AddClickListener(fn) -> id -- fn() on a click or submit
        .Method("AddClickListener",
                [](Button& b, luabind::LuaFunction fn) { return b.onClick().AddListener(Listener<>(std::move(fn), "Button")); })
        /// @lua Button:RemoveAllClickListeners()
        .Method("RemoveAllClickListeners", [](Button& b) { b.onClick().RemoveAllListeners(); });
    luatypes::Add<Button>("Button");

    lua.Class<Toggle>("Toggle")
        .Inherits<Selectable>()
        /// @lua Toggle.isOn -- boolean, read and write (writing notifies)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        /// @lua Toggle:SetIsOnWithoutNotify(on)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        /// @lua Toggle:AddValueChangedListener(fn) -> id -- fn(isOn)
        .Method("AddValueChangedListener", [](Toggle& t, luabind::LuaFunction fn) {
            return t.onValueChanged().AddListener(Listener<bool>(std::move(fn), "Toggle"));
        });
    luatypes::Add<Toggle>("Toggle");

    lua.Class<Slider>("Slider")
        .Inherits<Selectable>()
        /// @lua Slider.value, minValue, maxValue, normalizedValue -- numbers; wholeNumbers -- boolean; read and write
        .Property("value", &Slider::value, &Slider::SetValue)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        /// @lua Slider:SetValueWithoutNotify(value)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        /// @lua Slider:AddValueChangedListener(fn) -> id -- fn(value)
        .Method("AddValueChangedListener", [](Slider& s, luabind::LuaFunction fn) {
            return s.onValueChanged().AddListener(Listener<float>(std::move(fn), "Slider"));
        });
    luatypes::Add<Slider>("Slider");

    lua.Class<ScrollRect>("ScrollRect")
        .Inherits<Component>()
        /// @lua ScrollRect.content, ScrollRect.viewport -- RectTransform|nil, read and write (viewport nil: its own rectangle)
        .Property("content", &ScrollRect::content, &ScrollRect::SetContent)
        .Property("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport)
        /// @lua ScrollRect.horizontal, vertical, inertia -- booleans; decelerationRate, elasticity -- numbers
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("elasticity", &ScrollRect::elasticity)
        /// @lua ScrollRect.velocity, normalizedPosition -- Vector2; horizontalNormalizedPosition, verticalNormalizedPosition -- numbers
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
        .Property("normalizedPosition", [](ScrollRect& s) { return s.normalizedPosition(); },
                  [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); })
        .Property("horizontalNormalizedPosition", [](ScrollRect& s) { return s.horizontalNormalizedPosition(); },
                  [](ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); })
        .Property("verticalNormalizedPosition", [](ScrollRect& s) { return s.verticalNormalizedPosition(); },
                  [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); })
        /// @lua ScrollRect.dragging -- boolean, read-only
        .ReadOnly("dragging", &ScrollRect::dragging)
        /// @lua ScrollRect.content -- RectTransform|nil that the view moves, read and write
        .Property("content", [](const ScrollRect& s) { return s.content(); },
                  [](ScrollRect& s, RectTransform* c) { s.SetContent(c); })
        /// @lua ScrollRect.movementType -- ScrollRect.MovementType, read and write
        .Property("movementType", [](const ScrollRect& s) { return static_cast<int>(s.movementType); },
                  [](ScrollRect& s, int type) {
                      if (type < 0 || type > 2) throw std::out_of_range("movement type " + std::to_string(type));
                      s.movementType = static_cast<ScrollRect::MovementType>(type);
                  })
        /// @lua ScrollRect:StopMovement()
        .Method("StopMovement", &ScrollRect::StopMovement)
        /// @lua ScrollRect:AddValueChangedListener(fn) -> id -- fn(normalizedPosition)
        .Method("AddValueChangedListener", [](ScrollRect& s, luabind::LuaFunction fn) {
            return s.onValueChanged().AddListener(Listener<Vector2>(std::move(fn), "ScrollRect"));
        });
    /// @lua ScrollRect.MovementType.Unrestricted/Elastic/Clamped -- enumeration
    lua.Enum<ScrollRect::MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    luatypes::Add<ScrollRect>("ScrollRect");

    lua.Class<Dropdown>("Dropdown")
        .Inherits<Selectable>()
        /// @lua Dropdown.value -- number (0-based option index), read and write (writing notifies)
        .Property("value", &Dropdown::value, &Dropdown::SetValue)
        /// @lua Dropdown:SetValueWithoutNotify(index); AddOption(text); ClearOptions(); Show(); Hide(); RefreshShownValue()
        .Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify)
        .Method("AddOption", [](Dropdown& d, std::string text) { d.AddOption(std::move(text)); })
        .Method("ClearOptions", &Dropdown::ClearOptions)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide)
        .Method("RefreshShownValue", &Dropdown::RefreshShownValue)
        /// @lua Dropdown:IsExpanded() -> boolean
        .Method("IsExpanded", &Dropdown::IsExpanded)
        /// @lua Dropdown:AddValueChangedListener(fn) -> id -- fn(index)
        .Method("AddValueChangedListener", [](Dropdown& d, luabind::LuaFunction fn) {
            return d.onValueChanged().AddListener(Listener<int>(std::move(fn), "Dropdown"));
        });
    luatypes::Add<Dropdown>("Dropdown");

    lua.Class<InputField>("InputField")
        .Inherits<Selectable>()
        /// @lua InputField.text -- string, read and write (writing notifies)
        .Property("text", [](const InputField& f) { return f.text(); },
                  [](InputField& f, std::string v) { f.SetText(v); })
        /// @lua InputField.characterLimit -- number (0 = none), read and write
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        /// @lua InputField.isFocused -- boolean, read-only
        .ReadOnly("isFocused", &InputField::isFocused)
        /// @lua InputField.textComponent -- Text|nil that shows the typed text, read and write
        .Property("textComponent", [](const InputField& f) { return f.textComponent(); },
                  [](InputField& f, Text* t) { f.SetTextComponent(t); })
        /// @lua InputField:SetTextWithoutNotify(text); ActivateInputField(); DeactivateInputField()
        .Method("SetTextWithoutNotify", [](InputField& f, std::string v) { f.SetTextWithoutNotify(v); })
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        /// @lua InputField:AddValueChangedListener(fn) -> id -- fn(text) after each change
        .Method("AddValueChangedListener", [](InputField& f, luabind::LuaFunction fn) {
            return f.onValueChanged().AddListener(Listener<const std::string&>(std::move(fn), "InputField"));
        })
        /// @lua InputField:AddEndEditListener(fn) -> id -- fn(text) when editing ends
        .Method("AddEndEditListener", [](InputField& f, luabind::LuaFunction fn) {
            return f.onEndEdit().AddListener(Listener<const std::string&>(std::move(fn), "InputField"));
        });
    luatypes::Add<InputField>("InputField");
}

}  // namespace engine
