/*
 * Checks the math types against values worked out by hand, plus a round trip from Euler angles to
 * a quaternion and back.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"

using engine::Quaternion;
using engine::Vector3;

TEST(Math, EulerRoundTripsThroughQuaternion) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 90}, {10, 20, 30}, {80, 170, 260}};
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        // The rotations are compared rather than the angles, because different angle triples can
        // describe the same rotation.
        const Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_TRUE(q == back) << e.ToString() << " -> " << q.eulerAngles().ToString();
    }
}

TEST(Math, RotationAppliesZThenXThenY) {
    // Z by 90 turns right into up; Y by 90 afterwards leaves up alone.
    const Vector3 v = Quaternion::Euler(0, 90, 90) * Vector3::right();
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 1, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
    const Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
}

TEST(Math, RectContainsMinEdgeButNotMaxEdge) {
    const engine::Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    // Only x lies on the edge here, 0 + 10 = 10; y = 2 is well inside.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_EQ(r.center(), engine::Vector2(5, 2.5f));
}

TEST(Math, ColorConvertsToBytesWithRounding) {
    const engine::Color32 c = engine::Color(1, 0.5f, 0, 0.2f).ToColor32();
    // 0.5 * 255 = 127.5 goes up to 128, and 0.2 * 255 gives 51.
    EXPECT_EQ(c, engine::Color32(255, 128, 0, 51));
}
