// Position, rotation and scale of a scene object, and its place in the
// hierarchy. Local values are stored; world values are computed through the
// parents on each read (hierarchies are shallow in this game).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // The same for several points at once, in place (one walk of the
    // hierarchy; each point gets exactly the single-point arithmetic).
    void TransformPoints(std::span<Vector3> points) const;
    void InverseTransformPoints(std::span<Vector3> points) const;
    // Local points into the local space of `ancestor` (this or one of its
    // parents), in place, without the round trip through world space; false,
    // with the points untouched, when it is not an ancestor.
    bool TransformPointsInto(std::span<Vector3> points, const Transform* ancestor) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps position, rotation and scale in the world;
    // otherwise the local values are kept. Refuses (and logs) a parent that
    // is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Relative path "a/b/c" of child names; the first match at each level.
    Transform* Find(std::string_view path) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

protected:
    // Hooks for RectTransform.
    virtual void LocalPositionChanged() {}
    virtual void ParentChanged() {}
    // Set by RectTransform, so that asking for one needs no dynamic cast.
    bool isRect_ = false;

private:
    friend class GameObject;
    friend class Engine;
    void NotifyChildrenChanged();
    void Unlink();  // leaves the parent's list (destruction)

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
