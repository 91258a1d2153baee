#include "ui/UIWidgetPrefabClasses.h"

#include "engine/prefab/ClassRegistry.h"
#include "ui/UIEventPrefabClasses.h"
#include "ui/UIInputWidgets.h"

namespace orv {

void RegisterUIWidgetPrefabClasses() {
    static const bool done = [] {
        RegisterUIEventPrefabClasses();
        engine::ClassRegistry::Register<UIDropdown, engine::Dropdown>("UIDropdown");
        engine::ClassRegistry::Register<UIInputField, engine::InputField>("UIInputField")
            .Field("onChangeEvent", &UIInputField::onChangeEvent)
            .Field("onEndEvent", &UIInputField::onEndEvent);
        engine::ClassRegistry::Register<UISlider, engine::Slider>("UISlider");
        return true;
    }();
    (void)done;
}

}  // namespace orv
