/*
 * Computes world positions, rotations and scales from stored local values by walking the parent
 * links, and edits the tree those links form. A point travels to world space by scale, rotation
 * and offset at each level upwards; the inverse undoes those steps from the root down. SetParent
 * and Unlink update parent_ and the parent's children_ together, before notifying components, so
 * handlers see a consistent tree.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/Debug.h"

namespace engine {

namespace {
// A zero divisor gives 0 instead of infinity or NaN, as a coordinate on an axis scaled to zero
// cannot be recovered: (6, 4, 5) by (2, 0, 5) gives (3, 0, 1).
Vector3 Divide(Vector3 a, Vector3 b) {
    auto safe = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Transform::Transform() { hasLifecycle_ = false; }

Transform::~Transform() = default;

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    LocalPositionChanged();
}

void Transform::SetLocalRotation(Quaternion rotation) { localRotation_ = rotation.normalized(); }

void Transform::SetLocalScale(Vector3 scale) { localScale_ = scale; }

Vector3 Transform::TransformPoint(Vector3 local) const {
    // With scale 2, no rotation and position (1, 0, 0), local (3, 0, 0) becomes (7, 0, 0) in the
    // parent's space.
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Divide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

void Transform::TransformPoints(std::span<Vector3> points) const {
    for (const Transform* t = this; t; t = t->parent_)
        for (Vector3& p : points) p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
}

bool Transform::TransformPointsInto(std::span<Vector3> points, const Transform* ancestor) const {
    // Confirms the ancestor before any point is changed. A null ancestor runs off the root and
    // returns false; passing this transform succeeds and leaves the points as they are.
    const Transform* t = this;
    while (t && t != ancestor) t = t->parent_;
    if (!t) return false;
    for (t = this; t != ancestor; t = t->parent_)
        for (Vector3& p : points) p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    return true;
}

void Transform::InverseTransformPoints(std::span<Vector3> points) const {
    // From the root down, as the recursion of InverseTransformPoint unwinds.
    const Transform* chain[64];
    std::size_t depth = 0;
    for (const Transform* t = this; t; t = t->parent_) {
        // No point has been changed yet, so the fallback starts from the original world values.
        if (depth == std::size(chain)) {  // deeper than any real scene: point by point
            for (Vector3& p : points) p = InverseTransformPoint(p);
            return;
        }
        chain[depth++] = t;
    }
    // The last entry is the root, so counting down goes from parent to child. The inverse rotation
    // is computed once per level and shared by all points.
    while (depth > 0) {
        const Transform* t = chain[--depth];
        const Quaternion inverse = Quaternion::Inverse(t->localRotation_);
        for (Vector3& p : points) p = Divide(inverse * (p - t->localPosition_), t->localScale_);
    }
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
    // Going through SetLocalPosition makes the LocalPositionChanged hook run.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the transform itself, so this also catches self-parenting. A cycle
    // would make the upward walks endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: cannot make '" + gameObject()->name() + "' a child of itself or its descendant");
        return;
    }
    // Read before parent_ changes, because all three are computed through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Transform* old = parent_;
    // Relies on this transform being in its parent's list; erasing the end iterator would be
    // undefined.
    if (old) old->children_.erase(std::find(old->children_.begin(), old->children_.end(), this));
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    // These fields are written directly, so LocalPositionChanged does not run; ParentChanged below
    // is the hook for this path, called once the values are final.
    if (worldPositionStays) {
        localRotation_ = parent ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
        localScale_ = parent ? Divide(worldScale, parent->lossyScale()) : worldScale;
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    }
    ParentChanged();
    gameObject()->Notify(&Component::OnTransformParentChanged);
    if (old) old->NotifyChildrenChanged();
    if (parent) parent->NotifyChildrenChanged();
    gameObject()->RefreshHierarchyActive();
}

void Transform::Unlink() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    Transform* old = parent_;
    parent_ = nullptr;
    // A parent that is itself being destroyed is not told about losing children.
    if (!old->IsDestroying()) old->NotifyChildrenChanged();
}

void Transform::NotifyChildrenChanged() { gameObject()->Notify(&Component::OnTransformChildrenChanged); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Follows the first matching child at each level without backtracking: if two children are named
// "a" and only the second contains "b", "a/b" returns null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (current) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            // Children being destroyed are skipped, so a live sibling of the same name can be
            // found.
            if (!child->gameObject()->IsDestroying() && child->gameObject()->name() == name) {
                next = child;
                break;
            }
        }
        if (!next || slash == std::string_view::npos) return const_cast<Transform*>(next);
        path = path.substr(slash + 1);
        current = next;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // The list contains at least this transform, so the upper bound is never negative.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    int current = GetSiblingIndex();
    if (current == index) return;
    siblings.erase(siblings.begin() + current);
    // The index is the final position, counted after removal: moving A to 2 in [A, B, C] gives [B,
    // C], then [B, C, A].
    siblings.insert(siblings.begin() + index, this);
    parent_->NotifyChildrenChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

}  // namespace engine
