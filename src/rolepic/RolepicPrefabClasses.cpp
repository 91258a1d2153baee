/*
 * Registers JmpDrawer and its two offset fields once: the function's static runs the lambda on the
 * first call and later calls skip it.
 */
#include "rolepic/RolepicPrefabClasses.h"

#include "engine/prefab/ClassRegistry.h"
#include "rolepic/JmpDrawer.h"

namespace orv {

void RegisterRolepicPrefabClasses() {
    static const bool done = [] {
        engine::ClassRegistry::Register<JmpDrawer>("JmpDrawer")
            .Field("offsetX", &JmpDrawer::offsetX)
            .Field("offsetY", &JmpDrawer::offsetY);
        return true;
    }();
    (void)done;
}

}  // namespace orv
