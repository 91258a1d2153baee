// The layout components and LayoutRebuilder. childAlignment numbers are the
// TextAnchor enumeration's.
#include "engine/ComponentTypes_lua.h"
#include "engine/layout/ContentSizeFitter.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutRebuilder.h"
#include "engine/layout/LayoutUtility.h"
#include "luabind/State.h"

namespace engine {

void RegisterLayout(luabind::State& lua) {
    lua.Class<RectOffset>("RectOffset")
        .ValueType()
        /// @lua RectOffset.New(left, right, top, bottom) -> RectOffset; fields left, right, top, bottom
        .Factory([](int l, int r, int t, int b) { return RectOffset{l, r, t, b}; })
        .Factory([] { return RectOffset{}; })
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        /// @lua RectOffset.horizontal, RectOffset.vertical -- sums, read-only
        .ReadOnly("horizontal", &RectOffset::horizontal)
        .ReadOnly("vertical", &RectOffset::vertical);

    lua.Class<LayoutGroup>("LayoutGroup")
        .Inherits<Component>()
        /// @lua LayoutGroup.padding -- RectOffset (a copy; assign to change); childAlignment -- TextAnchor
        .Property("padding", &LayoutGroup::padding, &LayoutGroup::SetPadding)
        .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment)
        /// @lua LayoutGroup.minWidth, preferredWidth, flexibleWidth, minHeight, preferredHeight, flexibleHeight -- read-only
        .ReadOnly("minWidth", &LayoutGroup::minWidth)
        .ReadOnly("preferredWidth", &LayoutGroup::preferredWidth)
        .ReadOnly("flexibleWidth", &LayoutGroup::flexibleWidth)
        .ReadOnly("minHeight", &LayoutGroup::minHeight)
        .ReadOnly("preferredHeight", &LayoutGroup::preferredHeight)
        .ReadOnly("flexibleHeight", &LayoutGroup::flexibleHeight)
        /// @lua LayoutGroup:SetDirty() -- relayout before the next render
        .Method("SetDirty", &LayoutGroup::SetDirty);
    luatypes::Add<LayoutGroup>("LayoutGroup");

    using HV = HorizontalOrVerticalLayoutGroup;
    lua.Class<HV>("HorizontalOrVerticalLayoutGroup")
        .Inherits<LayoutGroup>()
        /// @lua HorizontalOrVerticalLayoutGroup.spacing -- number; childForceExpandWidth/Height, childControlWidth/Height, reverseArrangement -- booleans
        .Property("spacing", &HV::spacing, &HV::SetSpacing)
        .Property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::SetChildForceExpandWidth)
        .Property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::SetChildForceExpandHeight)
        .Property("childControlWidth", &HV::childControlWidth, &HV::SetChildControlWidth)
        .Property("childControlHeight", &HV::childControlHeight, &HV::SetChildControlHeight)
        .Property("reverseArrangement", &HV::reverseArrangement, &HV::SetReverseArrangement);
    lua.Class<HorizontalLayoutGroup>("HorizontalLayoutGroup").Inherits<HV>();
    lua.Class<VerticalLayoutGroup>("VerticalLayoutGroup").Inherits<HV>();
    luatypes::Add<HV>("HorizontalOrVerticalLayoutGroup");
    luatypes::Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    luatypes::Add<VerticalLayoutGroup>("VerticalLayoutGroup");

    lua.Class<GridLayoutGroup>("GridLayoutGroup")
        .Inherits<LayoutGroup>()
        /// @lua GridLayoutGroup.cellSize, GridLayoutGroup.spacing -- Vector2; startCorner, startAxis, constraint -- enumerations; constraintCount -- number
        .Property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize)
        .Property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing)
        .Property("startCorner", &GridLayoutGroup::startCorner, &GridLayoutGroup::SetStartCorner)
        .Property("startAxis", &GridLayoutGroup::startAxis, &GridLayoutGroup::SetStartAxis)
        .Property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint)
        .Property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::SetConstraintCount);
    /// @lua GridLayoutGroup.Corner, GridLayoutGroup.Axis, GridLayoutGroup.Constraint -- enumerations
    lua.Enum<GridLayoutGroup::Corner>("GridLayoutGroup.Corner")
        .Value("UpperLeft", GridLayoutGroup::Corner::UpperLeft).Value("UpperRight", GridLayoutGroup::Corner::UpperRight)
        .Value("LowerLeft", GridLayoutGroup::Corner::LowerLeft).Value("LowerRight", GridLayoutGroup::Corner::LowerRight);
    lua.Enum<GridLayoutGroup::Axis>("GridLayoutGroup.Axis")
        .Value("Horizontal", GridLayoutGroup::Axis::Horizontal).Value("Vertical", GridLayoutGroup::Axis::Vertical);
    lua.Enum<GridLayoutGroup::Constraint>("GridLayoutGroup.Constraint")
        .Value("Flexible", GridLayoutGroup::Constraint::Flexible)
        .Value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount)
        .Value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount);
    luatypes::Add<GridLayoutGroup>("GridLayoutGroup");

    lua.Class<LayoutElement>("LayoutElement")
        .Inherits<Component>()
        /// @lua LayoutElement.ignoreLayout -- boolean; min/preferred/flexible Width/Height -- numbers (-1 = unset); layoutPriority -- number
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
    luatypes::Add<LayoutElement>("LayoutElement");

    using Fit = ContentSizeFitter::FitMode;
    lua.Class<ContentSizeFitter>("ContentSizeFitter")
        .Inherits<Component>()
        /// @lua ContentSizeFitter.horizontalFit, ContentSizeFitter.verticalFit -- ContentSizeFitter.FitMode
        .Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit)
        .Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit)
        /// @lua ContentSizeFitter:SetDirty()
        .Method("SetDirty", &ContentSizeFitter::SetDirty);
    /// @lua ContentSizeFitter.FitMode.Unconstrained/MinSize/PreferredSize -- enumeration
    lua.Enum<Fit>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", Fit::Unconstrained).Value("MinSize", Fit::MinSize).Value("PreferredSize", Fit::PreferredSize);
    luatypes::Add<ContentSizeFitter>("ContentSizeFitter");

    lua.Class<LayoutRebuilder>("LayoutRebuilder")
        /// @lua LayoutRebuilder.ForceRebuildLayoutImmediate(rectTransform) -- lays the subtree out now
        .Static("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate)
        /// @lua LayoutRebuilder.MarkLayoutForRebuild(rectTransform) -- before the next render
        .Static("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild)
        /// @lua LayoutRebuilder.GetPreferredWidth(rect), GetPreferredHeight(rect), GetMinWidth(rect), GetMinHeight(rect) -> number
        .Static("GetPreferredWidth", [](const RectTransform* r) { return LayoutUtility::GetPreferredWidth(r); })
        .Static("GetPreferredHeight", [](const RectTransform* r) { return LayoutUtility::GetPreferredHeight(r); })
        .Static("GetMinWidth", [](const RectTransform* r) { return LayoutUtility::GetMinWidth(r); })
        .Static("GetMinHeight", [](const RectTransform* r) { return LayoutUtility::GetMinHeight(r); });

}

}  // namespace engine
