// The event components' fields for prefab files, Instantiate and the prefab
// writer: panels from bundles carry their click sound and press scale.
#include "ui/UIEventPrefabClasses.h"

#include "engine/prefab/ClassRegistry.h"
#include "ui/UIEvent.h"
#include "ui/UIEventDrag.h"

namespace orv {

void RegisterUIEventPrefabClasses() {
    static const bool done = [] {
        engine::RegisterEngineClasses();
        engine::ClassRegistry::Register<UILuaEvent>("UILuaEvent")
            .Field("clickAudioPath", &UILuaEvent::clickAudioPath)
            .Field("clickScale", &UILuaEvent::clickScale);
        engine::ClassRegistry::Register<UIEvent, UILuaEvent>("UIEvent");
        engine::ClassRegistry::Register<UIEventDrag, UILuaEvent>("UIEventDrag");
        return true;
    }();
    (void)done;
}

}  // namespace orv
