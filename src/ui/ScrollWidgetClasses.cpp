/*
 * Ties the string names of the scroll widgets and their tunable fields to C++ types and member
 * pointers in the engine's class registry. One call handles five classes, each through a chain
 * that starts with Register and adds its fields one by one. The function keeps no result for the
 * caller; its effect is the filled registry.
 */
#include "ui/ScrollWidgetClasses.h"

#include "engine/prefab/ClassRegistry.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollContent.h"
#include "ui/UIScrollController.h"
#include "ui/UIScrollOnCenter.h"
#include "ui/UIScrollSnap.h"

namespace orv {

void RegisterScrollWidgetClasses() {
    // The initializer of a function-local static runs on the first call only, so later calls
    // register nothing again. A new field belongs inside this lambda.
    static const bool done = [] {
        using engine::ClassRegistry;
        ClassRegistry::Register<UIScrollContent>("UIScrollContent")
            .Field("maxCount", &UIScrollContent::maxCount)
            .Field("spacing", &UIScrollContent::spacing)
            .Field("border", &UIScrollContent::border)
            .Field("autoFit", &UIScrollContent::autoFit);
        // Registered by name alone: the class becomes known to the registry, but this call lists
        // no fields for it.
        ClassRegistry::Register<UIScrollController>("UIScrollController");
        ClassRegistry::Register<UIScrollSnap>("UIScrollSnap")
            .Field("startingIndex", &UIScrollSnap::startingIndex)
            .Field("wrapAround", &UIScrollSnap::wrapAround)
            .Field("lerpTimeMilliSeconds", &UIScrollSnap::lerpTimeMilliSeconds)
            .Field("triggerPercent", &UIScrollSnap::triggerPercent)
            .Field("triggerAcceleration", &UIScrollSnap::triggerAcceleration);
        ClassRegistry::Register<UIScrollOnCenter>("UIScrollOnCenter")
            .Field("moveSpeed", &UIScrollOnCenter::moveSpeed)
            .Field("stopThreshold", &UIScrollOnCenter::stopThreshold)
            .Field("moveRange", &UIScrollOnCenter::moveRange)
            .Field("OnePageClosePoint", &UIScrollOnCenter::OnePageClosePoint)
            .Field("pagePoint", &UIScrollOnCenter::pagePoint)
            .Field("pageSwitch", &UIScrollOnCenter::pageSwitch);
        ClassRegistry::Register<UIScaleTabGroup>("UIScaleTabGroup")
            .Field("increaseDirect", &UIScaleTabGroup::increaseDirect)
            .Field("duration", &UIScaleTabGroup::duration)
            .Field("padding", &UIScaleTabGroup::padding)
            .Field("baseObject", &UIScaleTabGroup::baseObject);
        return true;
    }();
    (void)done;
}

}  // namespace orv
