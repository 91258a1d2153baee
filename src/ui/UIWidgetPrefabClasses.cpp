/*
 * Binds widget types to the names under which the prefab class registry knows them. Each Register
 * call gives a C++ type its name and, where there is one, the engine class it extends; the chained
 * Field calls then attach member pointers under their own names. All of it runs inside the
 * initialiser of one static, after the event components have been registered through their own
 * function, so repeated calls add nothing.
 */
#include "ui/UIWidgetPrefabClasses.h"

#include "engine/prefab/ClassRegistry.h"
#include "ui/UIEventPrefabClasses.h"
#include "ui/UIInputWidgets.h"
#include "engine/layout/FitToContent.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "ui/DynamicFontChecker.h"
#include "ui/FPSDisplay.h"
#include "ui/SizeFitter.h"
#include "ui/TextHelpers.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIFocusOverlay.h"
#include "ui/UIGifImage.h"
#include "ui/UIPolygon.h"
#include "ui/UIRawImage.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"
#include "ui/UIText.h"

namespace orv {

void RegisterUIWidgetPrefabClasses() {
    // The language runs this initialiser once, even with several threads calling, and the others
    // wait until it has finished. Were it to throw, the next call would run it again from the top.
    static const bool done = [] {
        using engine::ClassRegistry;
        RegisterUIEventPrefabClasses();
        // The second template argument is the engine class the widget extends. Types registered
        // without one, such as UIGifImage below, name no base here.
        ClassRegistry::Register<UIDropdown, engine::Dropdown>("UIDropdown");
        // A field has a string name and a member pointer, which are independent: renaming the
        // member leaves the string as it is, while changing the string changes what authored data
        // has to say.
        ClassRegistry::Register<UIInputField, engine::InputField>("UIInputField")
            .Field("onChangeEvent", &UIInputField::onChangeEvent)
            .Field("onEndEvent", &UIInputField::onEndEvent);
        ClassRegistry::Register<UISlider, engine::Slider>("UISlider");
        // Rich text and its companions.
        ClassRegistry::Register<UIText, engine::Text>("UIText").Field("raycastFilter", &UIText::raycastFilter);
        ClassRegistry::Register<UIGifImage>("UIGifImage")
            .Field("updateInterval", &UIGifImage::updateInterval)
            .Field("roundInterval", &UIGifImage::roundInterval);
        ClassRegistry::Register<UITextGif>("UITextGif").Field("texts", &UITextGif::texts).Field("interval", &UITextGif::interval);
        // The spelling of charecterLimit, like that of maxRaduis further down, is part of the
        // registered name, so correcting it here alone would no longer match data written with it.
        ClassRegistry::Register<UITextBestFit>("UITextBestFit")
            .Field("charecterLimit", &UITextBestFit::charecterLimit)
            .Field("fitWidth", &UITextBestFit::fitWidth);
        ClassRegistry::Register<NonBreakingSpace>("NonBreakingSpace");
        // Pictures, masks and effects.
        ClassRegistry::Register<UIRawImage, engine::RawImage>("UIRawImage")
            .Field("shiftUV", &UIRawImage::shiftUV)
            .Field("shiftCount", &UIRawImage::shiftCount)
            .Field("shiftInterval", &UIRawImage::shiftInterval)
            .Field("startOrder", &UIRawImage::startOrder)
            .Field("loopTimes", &UIRawImage::loopTimes);
        ClassRegistry::Register<UIRawImageEx, engine::RawImage>("UIRawImageEx")
            .Field("isContinued", &UIRawImageEx::isContinued)
            .Field("TextureCount", &UIRawImageEx::TextureCount)
            .Field("changeInterval", &UIRawImageEx::changeInterval)
            .Field("rootName", &UIRawImageEx::rootName)
            .Field("startOrder", &UIRawImageEx::startOrder)
            .Field("loopTimes", &UIRawImageEx::loopTimes);
        ClassRegistry::Register<UIRawImageRaycastMask>("UIRawImageRaycastMask");
        ClassRegistry::Register<UIFocusOverlay, engine::Graphic>("UIFocusOverlay");
        ClassRegistry::Register<UIFocusEffect>("UIFocusEffect")
            .Field("focusMaterial", &UIFocusEffect::focusMaterial)
            .Field("maxRaduis", &UIFocusEffect::maxRaduis);
        ClassRegistry::Register<UIAnimationEvent>("UIAnimationEvent");
        // The registered name and the engine base differ here: SizeFitter extends FitToContent.
        ClassRegistry::Register<SizeFitter, engine::FitToContent>("SizeFitter");
        ClassRegistry::Register<DynamicFontChecker>("DynamicFontChecker");
        ClassRegistry::Register<FPSDisplay>("FPSDisplay").Field("target", &FPSDisplay::target);
        // The radar chart.
        ClassRegistry::Register<UIPolygon, engine::Graphic>("UIPolygon")
            .Field("Thickness", &UIPolygon::Thickness)
            .Field("Sides", &UIPolygon::Sides)
            .Field("Rotation", &UIPolygon::Rotation)
            .Field("VerticesDistances", &UIPolygon::VerticesDistances)
            .Field("BackgroundThickness", &UIPolygon::BackgroundThickness)
            .Field("BackgroundSides", &UIPolygon::BackgroundSides)
            .Field("BackgroundRotation", &UIPolygon::BackgroundRotation);
        // The value carries no result; it only gives the static something to be initialised with.
        return true;
    }();
    (void)done;
}

}  // namespace orv
