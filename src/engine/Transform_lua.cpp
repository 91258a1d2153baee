#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "luabind/State.h"

namespace engine {

void RegisterTransform(luabind::State& lua) {
    lua.Class<Transform>("Transform")
        .Inherits<Component>()
        /// @lua Transform.localPosition, Transform.position -- Vector3, read and write
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        /// @lua Transform.localRotation, Transform.rotation -- Quaternion, read and write
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        /// @lua Transform.localEulerAngles, Transform.eulerAngles -- Vector3 in degrees, read and write
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        /// @lua Transform.localScale -- Vector3, read and write; Transform.lossyScale read-only
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .ReadOnly("lossyScale", &Transform::lossyScale)
        /// @lua Transform.parent -- Transform|nil, read and write (keeps the world position)
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        /// @lua Transform.root -- Transform, read-only
        .ReadOnly("root", &Transform::root)
        /// @lua Transform.childCount -- number, read-only
        .ReadOnly("childCount", &Transform::childCount)
        /// @lua Transform:SetParent(parent, worldPositionStays)
        .Method("SetParent", [](Transform& t, Transform* p, bool stays) { t.SetParent(p, stays); })
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); })
        /// @lua Transform:GetChild(index) -> Transform|nil -- index from 0
        .Method("GetChild", &Transform::GetChild)
        /// @lua Transform:Find(path) -> Transform|nil
        .Method("Find", [](const Transform& t, std::string path) { return t.Find(path); })
        /// @lua Transform:IsChildOf(ancestor) -> boolean
        .Method("IsChildOf", [](const Transform& t, const Transform* a) { return t.IsChildOf(a); })
        /// @lua Transform:TransformPoint(v) -> Vector3; Transform:InverseTransformPoint(v) -> Vector3
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        /// @lua Transform:GetSiblingIndex() -> number; Transform:SetSiblingIndex(i); SetAsFirstSibling(); SetAsLastSibling()
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling);
}

}  // namespace engine
