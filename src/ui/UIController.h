// The scripts' handle on one panel (a UI element tree with this component on
// its root): the panel's named children by widget type, text-id markers
// replaced through the Lua function "string.Get", the panel's Lua
// initialisation, and opening, closing, hiding and frame-by-frame fades with
// Lua callbacks at each step.
//
// Lua callbacks are PanelFunction objects made by the binding; the native
// side only calls them. Errors they raise are logged and the operation goes
// on as if the callback had returned nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/Base.h"

namespace engine {
class Canvas;
class Component;
class GameObject;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Sprite;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace orv {

class UILuaEvent;

// The arguments a script passed to Open or Close, held by the binding and
// handed back unchanged to the callback.
struct PanelArgs {
    virtual ~PanelArgs() = default;
};

// A Lua function set on a panel by a script.
class PanelFunction {
public:
    virtual ~PanelFunction() = default;
    // Calls with the script's arguments (may be null); true when the first
    // result is the boolean false (a veto). Raises on a Lua error.
    virtual bool CallVetoed(const PanelArgs* args) = 0;
    virtual void CallWithBool(bool value) = 0;
    virtual void CallWithNumber(double value) = 0;
};

class UIController : public Base {
public:
    static constexpr const char* pattern = "@\\d+@";

    bool usePreviousStack = false;
    std::vector<engine::Ref<engine::GameObject>> gameObjects;
    std::vector<engine::Ref<engine::Canvas>> canvases;
    std::vector<engine::Ref<engine::Image>> images;
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::RawImage>> rawImages;
    std::vector<engine::Ref<engine::InputField>> inputFields;
    std::vector<engine::Ref<engine::Component>> dropdowns;
    std::vector<engine::Ref<engine::Component>> sliders;
    std::vector<engine::Ref<engine::Component>> scrollContents;
    std::vector<engine::Ref<UILuaEvent>> events;
    std::vector<engine::Ref<engine::Toggle>> toggles;

    std::shared_ptr<PanelFunction> onOpen, onClose, onHide, onVisible;
    float fadeInTime = -1.0f;
    float fadeInDuration = 0.0f;
    std::shared_ptr<PanelFunction> fadeInFunction;
    float fadeOutTime = -1.0f;
    float fadeOutDuration = 0.0f;
    std::shared_ptr<PanelFunction> fadeOutFunction;

    bool visible() const { return visible_; }
    engine::Canvas* canvas();
    engine::GameObject* gameObjct() const { return gameObject(); }
    engine::Transform* transform() const;

    engine::GameObject* FindGameObject(const std::string& name) const;
    engine::Canvas* FindCanvase(const std::string& name) const;
    engine::Image* FindImage(const std::string& name) const;
    engine::Text* FindText(const std::string& name) const;
    engine::RawImage* FindRawImage(const std::string& name) const;
    engine::InputField* FindInputField(const std::string& name) const;
    engine::Component* FindDropdown(const std::string& name) const;
    engine::Component* FindSlider(const std::string& name) const;
    engine::Component* FindScrollContent(const std::string& name) const;
    UILuaEvent* FindEvent(const std::string& name) const;
    engine::Toggle* FindToggle(const std::string& name) const;
    void SelectToggle(const std::string& name);

    void Initialize(const std::string& scriptName);
    void SetFadeIn(float duration, std::shared_ptr<PanelFunction> function);
    void SetFadeOut(float duration, std::shared_ptr<PanelFunction> function);
    bool Open(const PanelArgs* args = nullptr);
    void Close(const PanelArgs* args = nullptr);
    void Hide(bool value);
    void ChangeStyle(const std::string& atlasName);
    static void RebuilderRectTransfrom(engine::RectTransform* layoutRoot);

    // The text-id replacement of one text; `lookup` gives the string of an id
    // or nothing. Exposed for tests of the marker rules.
    using TextLookup = std::function<std::string(std::uint32_t id)>;
    static std::string ReplaceTextIds(const std::string& text, const TextLookup& lookup);

    // Declares the panel's fields to the prefab class registry (once).
    static void RegisterPrefabFields();

    // Test seam: the fade step of one frame of `delta` seconds.
    void FadeStep(float delta);

protected:
    void Update() override;

private:
    void ApplyActive();
    void ReplaceAllTextIds();
    void Report(const char* what, const std::exception& e) const;

    bool visible_ = false;
    engine::Ref<engine::Canvas> canvas_;
};

}  // namespace orv
