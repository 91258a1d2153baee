// The UI's serialisable components and their fields, so panels can come from
// prefab files and be copied and written back. Names are the classes' Lua
// names; references between members of a tree are links in the file.
#include "engine/layout/FitToContent.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/prefab/ClassRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"

namespace engine {

namespace {

// Unwraps a Ref into the plain pointer that the setters of reference fields take. The getters
// below do the opposite and wrap the component's pointer in a Ref.
template <typename T>
T* Raw(const Ref<T>& ref) { return ref.Get(); }

// Registers Graphic ahead of the three classes that name it as their base. The functions below
// keep the same order, with a base class registered before the classes derived from it.
void RegisterGraphics() {
    // The fields common to all graphics are described once here. Image, RawImage and Text name
    // Graphic as second template argument and list just their own.
    ClassRegistry::Register<Graphic>("Graphic")
        .Property("color", &Graphic::color, &Graphic::SetColor)
        .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
    // The sprite needs an Accessor with a pair of lambdas because the field type is Ref<Sprite>
    // while SetSprite is given a plain pointer. The remaining fields bind getter and setter
    // directly, so loading a prefab runs the same setters as code that changes the image.
    ClassRegistry::Register<Image, Graphic>("Image")
        .Accessor<Image, Ref<Sprite>>("sprite", [](const Image& i) { return Ref<Sprite>(i.sprite()); },
                                      [](Image& i, Ref<Sprite> s) { i.SetSprite(Raw(s)); })
        .Property("type", &Image::type, &Image::SetType)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    // The texture is converted between Ref and pointer like the sprite of Image. The rectangle has
    // to be repacked as well, since it travels as a Vector4.
    ClassRegistry::Register<RawImage, Graphic>("RawImage")
        .Accessor<RawImage, Ref<Texture2D>>("texture", [](const RawImage& r) { return Ref<Texture2D>(r.texture()); },
                                            [](RawImage& r, Ref<Texture2D> t) { r.SetTexture(Raw(t)); })
        .Accessor<RawImage, Vector4>("uvRect",
                                     [](const RawImage& r) {
                                         // Packed as x, y, width, height, not as two corners: the
                                         // right half of a texture is (0.5, 0, 0.5, 1). The setter
                                         // below reads z as the width and w as the height, so both
                                         // lambdas must change together.
                                         const Rect u = r.uvRect();
                                         return Vector4{u.x, u.y, u.width, u.height};
                                     },
                                     [](RawImage& r, Vector4 v) { r.SetUVRect(Rect(v.x, v.y, v.z, v.w)); });
    // The font is stored through its FontAsset, not as a Font: a font that was set as a plain or
    // shared pointer did not come from an asset that the file could link to. The text uses lambdas
    // because text() returns a reference while the field works with string values. SetText is
    // virtual, so a class derived from Text gets its own version called on loading.
    ClassRegistry::Register<Text, Graphic>("Text")
        .Accessor<Text, std::string>("text", [](const Text& t) { return t.text(); },
                                     [](Text& t, std::string s) { t.SetText(std::move(s)); })
        .Property("font", &Text::fontAsset, &Text::SetFontAsset)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize);
}

// None of these classes names a base, so each lists all the fields it has in a prefab. A Property
// goes through the component's setter; a Field is tied to the public data member itself, so no
// setter runs when it is written.
void RegisterCanvasAndEvents() {
    // Two of these fields steer UISystem: sortingOrder gives the order of the canvas passes, and
    // overrideSorting takes a nested canvas out of the walk of the canvas around it.
    ClassRegistry::Register<Canvas>("Canvas")
        .Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
        .Field("planeDistance", &Canvas::planeDistance)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
        .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting)
        .Field("addHitTester", &Canvas::addHitTester);
    // UISystem multiplies alpha down the tree, so a group of 0.5 inside another of 0.5 draws at
    // 0.25. With ignoreParentGroups set on the inner group it draws at 0.5.
    ClassRegistry::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // Registered without fields: the entry makes the class known by name, although it has no
    // values to store.
    ClassRegistry::Register<CanvasHitTester>("CanvasHitTester");
    ClassRegistry::Register<EventSystem>("EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    ClassRegistry::Register<InputDispatcher>("InputDispatcher").Field("multiClickTime", &InputDispatcher::multiClickTime);
}

// The colour block travels as one field per tint.
template <Color ColorBlock::*Tint>
void TintField(ClassInfo& info, const char* name) {
    // The tint is a template argument rather than a function argument, so the lambdas need no
    // capture and each tint gets its own pair. The info passed in has to be the one of Selectable,
    // because the lambdas take a Selectable.
    info.Accessor<Selectable, Color>(
        name, [](const Selectable& s) { return s.colors().*Tint; },
        [](Selectable& s, Color c) {
            // SetColors takes a whole block, so the current one is copied, one tint is replaced
            // and the block is set again. A prefab that gives just pressedColor therefore leaves
            // the other tints as they were.
            ColorBlock b = s.colors();
            b.*Tint = c;
            s.SetColors(b);
        });
}

// Selectable comes first as the base of the widgets that follow, apart from ScrollRect, which
// names no base. Stored values such as isOn, value and text go in through the WithoutNotify
// setters, since restoring a saved state is not a change made by the user.
void RegisterWidgets() {
    // The returned ClassInfo is kept so that the tint fields can be added to the same entry. It is
    // used before the next Register call and not after it, so nothing here depends on the entry
    // staying in place while the registry grows.
    ClassInfo& selectable = ClassRegistry::Register<Selectable>("Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Property("transition", &Selectable::transition, &Selectable::SetTransition)
        .Accessor<Selectable, Ref<Graphic>>("targetGraphic",
                                            [](const Selectable& s) { return Ref<Graphic>(s.targetGraphic()); },
                                            [](Selectable& s, Ref<Graphic> g) { s.SetTargetGraphic(Raw(g)); });
    // The string is the field's name in the prefab file, and the member pointer selects the tint
    // it reads and writes. A new tint in ColorBlock needs a line of its own here to be stored.
    TintField<&ColorBlock::normalColor>(selectable, "normalColor");
    TintField<&ColorBlock::highlightedColor>(selectable, "highlightedColor");
    TintField<&ColorBlock::pressedColor>(selectable, "pressedColor");
    TintField<&ColorBlock::selectedColor>(selectable, "selectedColor");
    TintField<&ColorBlock::disabledColor>(selectable, "disabledColor");
    // Adds no fields of its own, so what a prefab holds for a button is what Selectable registers.
    ClassRegistry::Register<Button, Selectable>("Button");
    // The field called graphic is a link separate from the targetGraphic of Selectable, and a
    // toggle can store both.
    ClassRegistry::Register<Toggle, Selectable>("Toggle")
        .Accessor<Toggle, bool>("isOn", [](const Toggle& t) { return t.isOn(); },
                                [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
        .Accessor<Toggle, Ref<Graphic>>("graphic", [](const Toggle& t) { return Ref<Graphic>(t.graphic()); },
                                        [](Toggle& t, Ref<Graphic> g) { t.SetGraphic(Raw(g)); });
    // The limits and wholeNumbers are listed ahead of value, so when fields are applied in this
    // order the range is in place before the value arrives. Keep value behind them when adding
    // fields.
    ClassRegistry::Register<Slider, Selectable>("Slider")
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("direction", &Slider::direction, &Slider::SetDirection)
        .Accessor<Slider, float>("value", [](const Slider& s) { return s.value(); },
                                 [](Slider& s, float v) { s.SetValueWithoutNotify(v); })
        .Accessor<Slider, Ref<RectTransform>>("fillRect", [](const Slider& s) { return Ref<RectTransform>(s.fillRect()); },
                                              [](Slider& s, Ref<RectTransform> r) { s.SetFillRect(Raw(r)); })
        .Accessor<Slider, Ref<RectTransform>>("handleRect",
                                              [](const Slider& s) { return Ref<RectTransform>(s.handleRect()); },
                                              [](Slider& s, Ref<RectTransform> r) { s.SetHandleRect(Raw(r)); });
    // The content and viewport are links to RectTransforms, and the other settings are plain data
    // members written without a setter. The current scroll position is not among the fields.
    ClassRegistry::Register<ScrollRect>("ScrollRect")
        .Accessor<ScrollRect, Ref<RectTransform>>("content",
                                                  [](const ScrollRect& s) { return Ref<RectTransform>(s.content()); },
                                                  [](ScrollRect& s, Ref<RectTransform> r) { s.SetContent(Raw(r)); })
        .Accessor<ScrollRect, Ref<RectTransform>>("viewport",
                                                  [](const ScrollRect& s) { return Ref<RectTransform>(s.viewport()); },
                                                  [](ScrollRect& s, Ref<RectTransform> r) { s.SetViewport(Raw(r)); })
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    // The placeholder is typed as Graphic, so an Image can serve as well as a Text, whereas
    // textComponent must be a Text.
    ClassRegistry::Register<InputField, Selectable>("InputField")
        .Accessor<InputField, std::string>("text", [](const InputField& f) { return f.text(); },
                                           [](InputField& f, std::string s) { f.SetTextWithoutNotify(s); })
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Property("contentType", &InputField::contentType, &InputField::SetContentType)
        .Accessor<InputField, Ref<Text>>("textComponent", [](const InputField& f) { return Ref<Text>(f.textComponent()); },
                                         [](InputField& f, Ref<Text> t) { f.SetTextComponent(Raw(t)); })
        .Accessor<InputField, Ref<Graphic>>("placeholder", [](const InputField& f) { return Ref<Graphic>(f.placeholder()); },
                                            [](InputField& f, Ref<Graphic> g) { f.SetPlaceholder(Raw(g)); });
    // The options are listed before value, so that when fields are applied in this order the list
    // exists by the time an entry is selected by its index.
    ClassRegistry::Register<Dropdown, Selectable>("Dropdown")
        .Accessor<Dropdown, std::vector<std::string>>(
            "options",
            [](const Dropdown& d) {
                // Just the text of each option is taken, so anything else an option carries is not
                // written to the prefab. A dropdown without options gives an empty list.
                std::vector<std::string> out;
                for (const auto& o : d.options()) out.push_back(o.text);
                return out;
            },
            [](Dropdown& d, std::vector<std::string> texts) {
                // AddOptions extends the list, so the old entries are cleared first. Without that,
                // loading "Low" and "High" into a dropdown that already has them would leave four
                // options.
                d.ClearOptions();
                d.AddOptions(texts);
            })
        .Accessor<Dropdown, int>("value", [](const Dropdown& d) { return d.value(); },
                                 [](Dropdown& d, int v) { d.SetValueWithoutNotify(v); })
        .Accessor<Dropdown, Ref<Text>>("captionText", [](const Dropdown& d) { return Ref<Text>(d.captionText()); },
                                       [](Dropdown& d, Ref<Text> t) { d.SetCaptionText(Raw(t)); })
        .Field("itemFontSize", &Dropdown::itemFontSize)
        .Field("itemHeight", &Dropdown::itemHeight);
}

// The layout groups form three levels: LayoutGroup, then the shared class for rows and columns,
// then the two concrete ones. The grid sits directly on LayoutGroup and therefore registers a
// spacing of its own.
void RegisterLayout() {
    using HV = HorizontalOrVerticalLayoutGroup;
    // Padding and childAlignment apply to rows, columns and grids alike, so they are registered at
    // this level.
    ClassRegistry::Register<LayoutGroup>("LayoutGroup")
        .Accessor<LayoutGroup, Vector4>("padding",
                                        [](const LayoutGroup& g) {
                                            // The order is left, right, top, bottom, which differs
                                            // from the clockwise order known from CSS: (10, 20, 5,
                                            // 0) means 10 on the left, 20 on the right and 5 at
                                            // the top.
                                            const RectOffset p = g.padding();
                                            return Vector4{static_cast<float>(p.left), static_cast<float>(p.right),
                                                           static_cast<float>(p.top), static_cast<float>(p.bottom)};
                                        },
                                        [](LayoutGroup& g, Vector4 v) {
                                            // The casts cut off fractions towards zero, so a
                                            // padding of 7.9 in a file becomes 7. The component
                                            // order must match the getter above.
                                            g.SetPadding(RectOffset{static_cast<int>(v.x), static_cast<int>(v.y),
                                                                    static_cast<int>(v.z), static_cast<int>(v.w)});
                                        })
        .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment);
    // Holds the settings that rows and columns share, so the two classes below are registered with
    // a name and a base alone.
    ClassRegistry::Register<HV, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Property("spacing", &HV::spacing, &HV::SetSpacing)
        .Property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::SetChildForceExpandWidth)
        .Property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::SetChildForceExpandHeight)
        .Property("childControlWidth", &HV::childControlWidth, &HV::SetChildControlWidth)
        .Property("childControlHeight", &HV::childControlHeight, &HV::SetChildControlHeight)
        .Property("reverseArrangement", &HV::reverseArrangement, &HV::SetReverseArrangement);
    ClassRegistry::Register<HorizontalLayoutGroup, HV>("HorizontalLayoutGroup");
    ClassRegistry::Register<VerticalLayoutGroup, HV>("VerticalLayoutGroup");
    ClassRegistry::Register<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
        .Property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize)
        .Property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing)
        .Property("startCorner", &GridLayoutGroup::startCorner, &GridLayoutGroup::SetStartCorner)
        .Property("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::SetStartAxis)
        .Property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint)
        .Property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::SetConstraintCount);
    // These fields all go through setters, so a loaded element takes the same path as one changed
    // from code.
    ClassRegistry::Register<LayoutElement>("LayoutElement")
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
    ClassRegistry::Register<FitToContent>("FitToContent")
        .Property("horizontalFit", &FitToContent::horizontalFit, &FitToContent::SetHorizontalFit)
        .Property("verticalFit", &FitToContent::verticalFit, &FitToContent::SetVerticalFit);
}

}  // namespace

// The one function here that is visible outside the file. No class in one group names a base from
// another, so the order of the four calls does not affect base classes; the order inside each
// group does.
void RegisterUIPrefabClasses() {
    RegisterGraphics();
    RegisterCanvasAndEvents();
    RegisterWidgets();
    RegisterLayout();
}

}  // namespace engine
