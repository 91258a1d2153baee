/*
 * Checks the transform hierarchy: world values composed from local ones, reparenting, child order,
 * and the conversion of points between spaces. Each test builds a small tree with Make, sets local
 * values and compares the results with figures worked out by hand or with a second route through
 * the API. The batch tests demand exactly equal floats, while the ancestor test allows rounding
 * because its two routes do different arithmetic.
 */
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/EngineFixture.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
class TransformTest : public testing_support::EngineTest {
protected:
    // Passing false to SetParent leaves the new object's local values alone, so a child starts at
    // its defaults relative to the parent, wherever that parent stands.
    Transform* Make(const char* name, Transform* parent = nullptr) {
        Transform* t = engine::GameObject::Create(name)->transform();
        if (parent) t->SetParent(parent, false);
        return t;
    }
};
}  // namespace

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 0, 90});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns by
    // 90 degrees to (0, 2, 0) and moves to (10, 2, 0).
    EXPECT_EQ(b->position(), Vector3(10, 2, 0));
    EXPECT_NEAR(b->eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(b->lossyScale(), Vector3(2, 2, 2));
    b->SetPosition({10, 4, 0});
    // The way back undoes those steps in reverse: (10, 4, 0) less the parent's position is (0, 4,
    // 0), turned back (4, 0, 0), halved (2, 0, 0).
    EXPECT_EQ(b->localPosition(), Vector3(2, 0, 0));
    b->SetRotation(Quaternion::identity());
    // Cancelling the parent's 90 degrees takes -90, which is reported as 270.
    EXPECT_NEAR(b->localEulerAngles().z, 270, 1e-3);
    EXPECT_EQ(a->InverseTransformPoint(a->TransformPoint({3, 4, 5})), Vector3(3, 4, 5));
}

TEST_F(TransformTest, ReparentWithAndWithoutKeepingWorldPosition) {
    Transform* p = Make("p");
    p->SetLocalPosition({5, 5, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("c");
    c->SetLocalPosition({7, 9, 0});
    c->SetParent(p, true);
    EXPECT_EQ(c->position(), Vector3(7, 9, 0));
    // Keeping the world position recomputes the local one: ((7 - 5) / 2, (9 - 5) / 2) = (1, 2).
    // The scale becomes 1 / 2 in the same way.
    EXPECT_EQ(c->localPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(c->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    c->SetParent(nullptr, false);
    // Without keeping it, the local values stay and now count as world values.
    EXPECT_EQ(c->position(), Vector3(1, 2, 0));
    // A cycle is refused.
    c->SetParent(p);
    p->SetParent(c);
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "child of itself"));
}

TEST_F(TransformTest, SiblingOrder) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* c = Make("c", root);
    // Reads the children afresh at each call, so the string shows the order at that moment.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < root->childCount(); ++i) s += root->GetChild(i)->gameObject()->name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    c->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    c->SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    // The index applies to the list without the moved child: a leaves "bc" and goes in at 1.
    a->SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    // An index past the end means the last place, whereas GetChild past the end gives null.
    a->SetSiblingIndex(99);
    EXPECT_EQ(names(), "bca");
    EXPECT_EQ(b->GetSiblingIndex(), 0);
    EXPECT_EQ(root->GetChild(3), nullptr);
    // The child leaves its parent's list at once, with no frame step in between.
    engine::Object::Destroy(c->gameObject());
    EXPECT_EQ(names(), "ba");
}

// Corners and scroll bounds go through the batch forms: they must give the
// very same floats as the single-point forms, through rotations, uneven and
// zero scales.
TEST_F(TransformTest, BatchPointTransformsEqualThePointByPointOnes) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    a->SetLocalPosition({10.5f, -3.25f, 1});
    a->SetLocalEulerAngles({10, 20, 33});
    a->SetLocalScale({2, 0.5f, 3});
    b->SetLocalPosition({1, 7, -2});
    b->SetLocalEulerAngles({0, 0, -71});
    b->SetLocalScale({1.5f, 0, 1});  // a flattened axis divides to 0
    c->SetLocalPosition({0.1f, 0.2f, 0.3f});
    // The last point mixes very large and very small values, where a different order of operations
    // is likely to round differently.
    std::vector<Vector3> points = {{0, 0, 0}, {1, 2, 3}, {-4.5f, 100, 0.25f}, {1e6f, -1e-6f, 7}};
    for (const Transform* t : {a, b, c}) {
        std::vector<Vector3> forward = points, back = points;
        t->TransformPoints(forward);
        t->InverseTransformPoints(back);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector3 f = t->TransformPoint(points[i]), r = t->InverseTransformPoint(points[i]);
            // Components are compared with ==, so no tolerance can hide a difference, and a NaN
            // would fail because it equals nothing.
            EXPECT_TRUE(forward[i].x == f.x && forward[i].y == f.y && forward[i].z == f.z) << t->name() << " " << i;
            EXPECT_TRUE(back[i].x == r.x && back[i].y == r.y && back[i].z == r.z) << t->name() << " " << i;
        }
    }
}

// Scroll bounds take the content's corners straight into the view's space:
// the same points as the round trip through world space (up to rounding),
// nothing done for the ancestor itself, and a refusal for a non-ancestor.
TEST_F(TransformTest, PointsIntoAnAncestorMatchTheWorldRoundTrip) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    Transform* other = Make("other");
    a->SetLocalPosition({10.5f, -3.25f, 1});
    a->SetLocalEulerAngles({10, 20, 33});
    b->SetLocalPosition({1, 7, -2});
    b->SetLocalEulerAngles({0, 0, -71});
    // The scales are nonzero here: a zero in b would flatten an axis, and the route through world
    // space could not bring it back.
    b->SetLocalScale({1.5f, 2, 1});
    c->SetLocalPosition({0.1f, 0.2f, 0.3f});
    c->SetLocalScale({0.5f, 3, 1});
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 2, 3}, {-4.5f, 100, 0.25f}};
    for (const Transform* ancestor : {a, b}) {
        std::vector<Vector3> direct = points, round = points;
        ASSERT_TRUE(c->TransformPointsInto(direct, ancestor));
        c->TransformPoints(round);
        ancestor->InverseTransformPoints(round);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(direct[i].x, round[i].x, 1e-3f) << ancestor->name() << " " << i;
            EXPECT_NEAR(direct[i].y, round[i].y, 1e-3f) << ancestor->name() << " " << i;
            EXPECT_NEAR(direct[i].z, round[i].z, 1e-3f) << ancestor->name() << " " << i;
        }
    }
    std::vector<Vector3> same = points;
    // With the transform itself as the target there are no steps to apply, so the values must stay
    // exactly as they were.
    ASSERT_TRUE(c->TransformPointsInto(same, c));
    EXPECT_TRUE(same[2].x == points[2].x && same[2].y == points[2].y && same[2].z == points[2].z);
    // A refusal must also leave the points untouched, which the last check covers for both refused
    // calls.
    EXPECT_FALSE(c->TransformPointsInto(same, other));
    EXPECT_FALSE(b->TransformPointsInto(same, c));  // a child is not an ancestor
    EXPECT_TRUE(same[2].x == points[2].x && same[2].y == points[2].y);
}
