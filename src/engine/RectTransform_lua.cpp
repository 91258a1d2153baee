#include "engine/ComponentTypes_lua.h"
#include "engine/RectTransform.h"
#include "luabind/State.h"

namespace engine {

void RegisterRectTransform(luabind::State& lua) {
    lua.Class<RectTransform>("RectTransform")
        .Inherits<Transform>()
        /// @lua RectTransform.anchorMin, RectTransform.anchorMax, RectTransform.pivot -- Vector2, read and write
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        /// @lua RectTransform.anchoredPosition -- Vector2, read and write; anchoredPosition3D -- Vector3
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
        /// @lua RectTransform.sizeDelta, RectTransform.offsetMin, RectTransform.offsetMax -- Vector2, read and write
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        /// @lua RectTransform.rect -- Rect relative to the pivot, read-only
        .ReadOnly("rect", &RectTransform::rect)
        /// @lua RectTransform:GetLocalCorners() -> array of 4 Vector3; GetWorldCorners() -- bottom-left first, clockwise
        .Method("GetLocalCorners", [](const RectTransform& r) {
            auto c = r.GetLocalCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .Method("GetWorldCorners", [](const RectTransform& r) {
            auto c = r.GetWorldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        /// @lua RectTransform:SetSizeAlongAxis(axis, size)
        .Method("SetSizeAlongAxis", &RectTransform::SetSizeAlongAxis)
        /// @lua RectTransform:PlaceAgainstParentEdge(edge, inset, size)
        .Method("PlaceAgainstParentEdge", &RectTransform::PlaceAgainstParentEdge);
    /// @lua RectTransform.Axis.Horizontal/Vertical, RectTransform.Edge.Left/Right/Top/Bottom -- enumerations
    lua.Enum<RectTransform::Axis>("RectTransform.Axis")
        .Value("Horizontal", RectTransform::Axis::Horizontal).Value("Vertical", RectTransform::Axis::Vertical);
    lua.Enum<RectTransform::Edge>("RectTransform.Edge")
        .Value("Left", RectTransform::Edge::Left).Value("Right", RectTransform::Edge::Right)
        .Value("Top", RectTransform::Edge::Top).Value("Bottom", RectTransform::Edge::Bottom);

}

}  // namespace engine
