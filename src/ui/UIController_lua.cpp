#include "ui/UIController_lua.h"

#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "ui/UIController.h"
#include "ui/UILuaEvent.h"

namespace orv {
namespace {

using luabind::LuaFunction;
using luabind::Value;

struct LuaPanelArgs final : PanelArgs {
    std::vector<Value> values;
};

// A script's function set on a panel.
class LuaPanelFunction final : public PanelFunction {
public:
    explicit LuaPanelFunction(LuaFunction f) : f_(std::move(f)) {}
    bool CallVetoed(const PanelArgs* args) override {
        std::vector<Value> results;
        const auto* values = dynamic_cast<const LuaPanelArgs*>(args);
        const std::size_t n = values ? values->values.size() : 0;
        const auto& v = values ? values->values : std::vector<Value>{};
        switch (n) {
        case 0: results = f_.CallResults(); break;
        case 1: results = f_.CallResults(v[0]); break;
        case 2: results = f_.CallResults(v[0], v[1]); break;
        case 3: results = f_.CallResults(v[0], v[1], v[2]); break;
        default: results = f_.CallResults(v[0], v[1], v[2], v[3]); break;
        }
        return !results.empty() && results.front().IsBool() && !results.front().AsBool();
    }
    void CallWithBool(bool value) override { f_.Call(value); }
    void CallWithNumber(double value) override { f_.Call(value); }
    const LuaFunction& function() const { return f_; }

private:
    LuaFunction f_;
};

std::shared_ptr<PanelFunction> Wrap(const LuaFunction& f) {
    return f.Empty() ? nullptr : std::make_shared<LuaPanelFunction>(f);
}

LuaFunction Unwrap(const std::shared_ptr<PanelFunction>& f) {
    auto* lua = dynamic_cast<LuaPanelFunction*>(f.get());
    return lua ? lua->function() : LuaFunction();
}

template <typename T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& ref : list) out.push_back(ref.Get());
    return out;
}

template <typename T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& list) {
    std::vector<engine::Ref<T>> out;
    out.reserve(list.size());
    for (T* item : list) out.emplace_back(item);
    return out;
}

LuaPanelArgs Pack(std::initializer_list<Value> values) {
    LuaPanelArgs args;
    args.values.assign(values.begin(), values.end());
    return args;
}

}  // namespace

#define ORV_PANEL_FUNCTION(field)                                                                 \
    Property(                                                                                     \
        #field, [](const UIController& c) { return Unwrap(c.field); },                            \
        [](UIController& c, const LuaFunction& f) { c.field = Wrap(f); })

void RegisterUIController(luabind::State& lua) {
    lua.Class<UIController>("UIController")
        .Inherits<engine::Component>()
        /// @lua UIController.usePreviousStack -- boolean, kept for the scripts
        .Field("usePreviousStack", &UIController::usePreviousStack)
        /// @lua UIController.gameObjects, canvases, images, texts, rawImages, inputFields, dropdowns, sliders, scrollContents, events, toggles -- arrays of the panel's named children (entries may be nil); assignable
        .Property("gameObjects", [](const UIController& c) { return Live(c.gameObjects); },
                  [](UIController& c, const std::vector<engine::GameObject*>& v) { c.gameObjects = Refs(v); })
        .Property("canvases", [](const UIController& c) { return Live(c.canvases); },
                  [](UIController& c, const std::vector<engine::Canvas*>& v) { c.canvases = Refs(v); })
        .Property("images", [](const UIController& c) { return Live(c.images); },
                  [](UIController& c, const std::vector<engine::Image*>& v) { c.images = Refs(v); })
        .Property("texts", [](const UIController& c) { return Live(c.texts); },
                  [](UIController& c, const std::vector<engine::Text*>& v) { c.texts = Refs(v); })
        .Property("rawImages", [](const UIController& c) { return Live(c.rawImages); },
                  [](UIController& c, const std::vector<engine::RawImage*>& v) { c.rawImages = Refs(v); })
        .Property("inputFields", [](const UIController& c) { return Live(c.inputFields); },
                  [](UIController& c, const std::vector<engine::InputField*>& v) { c.inputFields = Refs(v); })
        .Property("dropdowns", [](const UIController& c) { return Live(c.dropdowns); },
                  [](UIController& c, const std::vector<engine::Component*>& v) { c.dropdowns = Refs(v); })
        .Property("sliders", [](const UIController& c) { return Live(c.sliders); },
                  [](UIController& c, const std::vector<engine::Component*>& v) { c.sliders = Refs(v); })
        .Property("scrollContents", [](const UIController& c) { return Live(c.scrollContents); },
                  [](UIController& c, const std::vector<engine::Component*>& v) { c.scrollContents = Refs(v); })
        .Property("events", [](const UIController& c) { return Live(c.events); },
                  [](UIController& c, const std::vector<UILuaEvent*>& v) { c.events = Refs(v); })
        .Property("toggles", [](const UIController& c) { return Live(c.toggles); },
                  [](UIController& c, const std::vector<engine::Toggle*>& v) { c.toggles = Refs(v); })
        /// @lua UIController.onOpen, onClose, onHide, onVisible -- functions or nil; onOpen/onClose(args...) may return false to veto
        .ORV_PANEL_FUNCTION(onOpen)
        .ORV_PANEL_FUNCTION(onClose)
        .ORV_PANEL_FUNCTION(onHide)
        .ORV_PANEL_FUNCTION(onVisible)
        /// @lua UIController.fadeInTime, fadeInDuration, fadeOutTime, fadeOutDuration -- seconds; a time of -1: no fade runs
        .Field("fadeInTime", &UIController::fadeInTime)
        .Field("fadeInDuration", &UIController::fadeInDuration)
        .Field("fadeOutTime", &UIController::fadeOutTime)
        .Field("fadeOutDuration", &UIController::fadeOutDuration)
        /// @lua UIController.fadeInFunction, fadeOutFunction -- functions(progress) or nil
        .ORV_PANEL_FUNCTION(fadeInFunction)
        .ORV_PANEL_FUNCTION(fadeOutFunction)
        /// @lua UIController.visible -- boolean, read-only
        .ReadOnly("visible", [](const UIController& c) { return c.visible(); })
        /// @lua UIController.pattern -- "@\d+@", the text-id marker
        .StaticReadOnly("pattern", [] { return std::string(UIController::pattern); })
        /// @lua UIController.canvas -- the root's Canvas (cached), UIController.gameObjct -- the root, UIController.transform
        .ReadOnly("canvas", [](UIController& c) { return c.canvas(); })
        .ReadOnly("gameObjct", [](const UIController& c) { return c.gameObjct(); })
        .ReadOnly("transform", [](const UIController& c) { return c.transform(); })
        /// @lua UIController:FindGameObject(name), FindCanvase, FindImage, FindText, FindRawImage, FindInputField, FindDropdown, FindSlider, FindScrollContent, FindEvent, FindToggle -- first live entry of that exact name, or nil
        .Method("FindGameObject", &UIController::FindGameObject)
        .Method("FindCanvase", &UIController::FindCanvase)
        .Method("FindImage", &UIController::FindImage)
        .Method("FindText", &UIController::FindText)
        .Method("FindRawImage", &UIController::FindRawImage)
        .Method("FindInputField", &UIController::FindInputField)
        .Method("FindDropdown", &UIController::FindDropdown)
        .Method("FindSlider", &UIController::FindSlider)
        .Method("FindScrollContent", &UIController::FindScrollContent)
        .Method("FindEvent", &UIController::FindEvent)
        .Method("FindToggle", &UIController::FindToggle)
        /// @lua UIController:SelectToggle(name) -- every toggle of that name in a group: the group off, this one selected
        .Method("SelectToggle", &UIController::SelectToggle)
        /// @lua UIController:Initialize(scriptName) -- text ids through string.Get, <root name>.Initialize(root), then hidden
        .Method("Initialize", &UIController::Initialize)
        .Method("Initialize", [](UIController& c) { c.Initialize({}); })
        /// @lua UIController:SetFadeIn(duration, fn), UIController:SetFadeOut(duration, fn) -- fn(progress); starts nothing
        .Method("SetFadeIn", [](UIController& c, float d, const LuaFunction& f) { c.SetFadeIn(d, Wrap(f)); })
        .Method("SetFadeOut", [](UIController& c, float d, const LuaFunction& f) { c.SetFadeOut(d, Wrap(f)); })
        /// @lua UIController:Open(...) -> boolean -- up to four arguments go to onOpen; false when onOpen vetoed
        .Method("Open", [](UIController& c) { return c.Open(nullptr); })
        .Method("Open", [](UIController& c, const Value& a) { auto p = Pack({a}); return c.Open(&p); })
        .Method("Open", [](UIController& c, const Value& a, const Value& b) { auto p = Pack({a, b}); return c.Open(&p); })
        .Method("Open", [](UIController& c, const Value& a, const Value& b, const Value& d) {
            auto p = Pack({a, b, d});
            return c.Open(&p);
        })
        .Method("Open", [](UIController& c, const Value& a, const Value& b, const Value& d, const Value& e) {
            auto p = Pack({a, b, d, e});
            return c.Open(&p);
        })
        /// @lua UIController:Close(...) -- up to four arguments go to onClose
        .Method("Close", [](UIController& c) { c.Close(nullptr); })
        .Method("Close", [](UIController& c, const Value& a) { auto p = Pack({a}); c.Close(&p); })
        .Method("Close", [](UIController& c, const Value& a, const Value& b) { auto p = Pack({a, b}); c.Close(&p); })
        .Method("Close", [](UIController& c, const Value& a, const Value& b, const Value& d) {
            auto p = Pack({a, b, d});
            c.Close(&p);
        })
        .Method("Close", [](UIController& c, const Value& a, const Value& b, const Value& d, const Value& e) {
            auto p = Pack({a, b, d, e});
            c.Close(&p);
        })
        /// @lua UIController:Hide(value) -- visible = not value; onHide(visible); no veto
        .Method("Hide", &UIController::Hide)
        /// @lua UIController:ChangeStyle(atlasName) -- images whose sprite a_b becomes atlasName_b where the atlas has it
        .Method("ChangeStyle", &UIController::ChangeStyle)
        /// @lua UIController.RebuilderRectTransfrom(rectTransform) -- immediate layout rebuild below it
        .Static("RebuilderRectTransfrom", &UIController::RebuilderRectTransfrom)
        .Method("RebuilderRectTransfrom", [](UIController&, engine::RectTransform* r) {
            UIController::RebuilderRectTransfrom(r);
        });

    // By name, as scripts add and find them.
    engine::luatypes::Add<UIController>("UIController");
}

#undef ORV_PANEL_FUNCTION

}  // namespace orv
