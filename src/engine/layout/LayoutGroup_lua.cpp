// The layout components and LayoutQueue. childAlignment numbers are the
// Alignment enumeration's.
#include "engine/ComponentTypes_lua.h"
#include "engine/layout/FitToContent.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/layout/LayoutUtility.h"
#include "luabind/State.h"

namespace engine {

// Registers the layout types in dependency order: LayoutGroup comes before the groups that inherit
// from it, and the shared row and column base before its two concrete classes. Property writes on
// groups and on LayoutElement go through the C++ setters, so a script assignment marks the layout
// just as C++ code does, and assigning an equal value does nothing.
void RegisterLayout(luabind::State& lua) {
    // The factory arguments follow the member order of the struct, because the braces fill members
    // by position; reordering the members would silently swap sides for scripts. The factory
    // without arguments gives zero on all four sides. The sums are worked out on each read, so
    // left 4 and right 6 give a horizontal of 10, and a later change to left shows at once.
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

    // Writing one side of a padding that was read from a group changes no group and queues
    // nothing; only assigning the whole offset reaches SetPadding. The six sizes are results of
    // the input passes, so after a setting changes they keep their old values until a rebuild has
    // run. SetDirty has no effect on a group that is disabled.
    lua.Class<LayoutGroup>("LayoutGroup")
        .Inherits<Component>()
        /// @lua LayoutGroup.padding -- RectOffset (a copy; assign to change); childAlignment -- Alignment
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
    // The string repeats the class name used above, as for the other component types below.
    // RectOffset and LayoutQueue, which are registered without a Component base, have no such
    // entry.
    luatypes::Add<LayoutGroup>("LayoutGroup");

    using HV = HorizontalOrVerticalLayoutGroup;
    // The settings sit on the shared base, so rows and columns both inherit them. The Width
    // properties reach index 0 of the setting arrays and the Height properties index 1, matching
    // the axis numbers used in the layout code. Reversing changes the order of placement only; the
    // measured totals stay the same.
    lua.Class<HV>("HorizontalOrVerticalLayoutGroup")
        .Inherits<LayoutGroup>()
        /// @lua HorizontalOrVerticalLayoutGroup.spacing -- number; childForceExpandWidth/Height, childControlWidth/Height, reverseArrangement -- booleans
        .Property("spacing", &HV::spacing, &HV::SetSpacing)
        .Property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::SetChildForceExpandWidth)
        .Property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::SetChildForceExpandHeight)
        .Property("childControlWidth", &HV::childControlWidth, &HV::SetChildControlWidth)
        .Property("childControlHeight", &HV::childControlHeight, &HV::SetChildControlHeight)
        .Property("reverseArrangement", &HV::reverseArrangement, &HV::SetReverseArrangement);
    // Neither concrete class adds properties: a row and a column differ only in the isVertical
    // flag that their overrides pass on.
    lua.Class<HorizontalLayoutGroup>("HorizontalLayoutGroup").Inherits<HV>();
    lua.Class<VerticalLayoutGroup>("VerticalLayoutGroup").Inherits<HV>();
    luatypes::Add<HV>("HorizontalOrVerticalLayoutGroup");
    luatypes::Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    luatypes::Add<VerticalLayoutGroup>("VerticalLayoutGroup");

    // A constraintCount below 1 is stored as 1, so a script that assigns 0 reads back 1. The count
    // has no effect while the constraint is Flexible. The getters for cellSize and spacing return
    // by value, so a script has to assign a whole vector to change them.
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
        .Value("TopLeft", GridLayoutGroup::Corner::TopLeft).Value("TopRight", GridLayoutGroup::Corner::TopRight)
        .Value("BottomLeft", GridLayoutGroup::Corner::BottomLeft).Value("BottomRight", GridLayoutGroup::Corner::BottomRight);
    // Horizontal fills a row before it starts the next, so with 4 columns the child at index 4
    // opens the second row; Vertical fills a column first.
    lua.Enum<GridLayoutGroup::Axis>("GridLayoutGroup.Axis")
        .Value("Horizontal", GridLayoutGroup::Axis::Horizontal).Value("Vertical", GridLayoutGroup::Axis::Vertical);
    // With 7 children, ColumnCount at 3 gives 3 rows and RowCount at 3 gives 3 columns, the last
    // line partly filled in both cases.
    lua.Enum<GridLayoutGroup::Constraint>("GridLayoutGroup.Constraint")
        .Value("Flexible", GridLayoutGroup::Constraint::Flexible)
        .Value("ColumnCount", GridLayoutGroup::Constraint::ColumnCount)
        .Value("RowCount", GridLayoutGroup::Constraint::RowCount);
    luatypes::Add<GridLayoutGroup>("GridLayoutGroup");

    // Groups ask only enabled elements for ignoreLayout, so disabling the component brings its
    // object back into the parent's layout. The priority starts at 1, above the 0 that other
    // layout elements return by default. Numbers are stored without a range check.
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

    using Fit = FitToContent::FitMode;
    // Inherits straight from Component, so scripts find none of the group properties such as
    // padding or childAlignment on it.
    lua.Class<FitToContent>("FitToContent")
        .Inherits<Component>()
        /// @lua FitToContent.horizontalFit, FitToContent.verticalFit -- FitToContent.FitMode
        .Property("horizontalFit", &FitToContent::horizontalFit, &FitToContent::SetHorizontalFit)
        .Property("verticalFit", &FitToContent::verticalFit, &FitToContent::SetVerticalFit)
        /// @lua FitToContent:SetDirty()
        .Method("SetDirty", &FitToContent::SetDirty);
    /// @lua FitToContent.FitMode.Unconstrained/MinSize/PreferredSize -- enumeration
    lua.Enum<Fit>("FitToContent.FitMode")
        .Value("Unconstrained", Fit::Unconstrained).Value("MinSize", Fit::MinSize).Value("PreferredSize", Fit::PreferredSize);
    luatypes::Add<FitToContent>("FitToContent");

    // MarkForRebuild may be called freely, since repeated marks of one root make a single entry.
    // RebuildNow is for scripts that need the new sizes within the same frame; it does nothing
    // while another rebuild is running, and it leaves an entry already queued in place. The size
    // queries forward to LayoutUtility, so scripts find them here although C++ keeps them apart.
    lua.Class<LayoutQueue>("LayoutQueue")
        /// @lua LayoutQueue.RebuildNow(rectTransform) -- lays the subtree out now
        .Static("RebuildNow", &LayoutQueue::RebuildNow)
        /// @lua LayoutQueue.MarkForRebuild(rectTransform) -- before the next render
        .Static("MarkForRebuild", &LayoutQueue::MarkForRebuild)
        /// @lua LayoutQueue.GetPreferredWidth(rect), GetPreferredHeight(rect), GetMinWidth(rect), GetMinHeight(rect) -> number
        .Static("GetPreferredWidth", [](const RectTransform* r) { return LayoutUtility::GetPreferredWidth(r); })
        .Static("GetPreferredHeight", [](const RectTransform* r) { return LayoutUtility::GetPreferredHeight(r); })
        .Static("GetMinWidth", [](const RectTransform* r) { return LayoutUtility::GetMinWidth(r); })
        .Static("GetMinHeight", [](const RectTransform* r) { return LayoutUtility::GetMinHeight(r); });

}

}  // namespace engine
