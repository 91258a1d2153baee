// An engine per test with a linear default ease, so expected values are plain
// fractions; frames of 0.25 s keep the sums exact.
#pragma once

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"

class TweenTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Tweens::Manager().defaultEase = engine::Ease::Linear;
        object = engine::GameObject::Create("mover");
        tr = object->transform();
    }
    void Step(int count = 1) { Frames(count, 0.25); }

    engine::GameObject* object = nullptr;
    engine::Transform* tr = nullptr;
};
