#include "scripthost/LuaHelperTweens.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace orv {

namespace {

enum class Channel { Position, LocalPosition, Anchored, Scale };

struct Tween {
    engine::Ref<engine::Transform> target;
    Channel channel;
    engine::Vector3 from, to;
    float seconds;
    float elapsed = 0;
    float jumpPower = 0;
    int numJumps = 0;
    bool snapping = false;
};

void Apply(const Tween& t, float k) {
    engine::Transform* tr = t.target.Get();
    engine::Vector3 v = engine::Vector3::LerpUnclamped(t.from, t.to, k);
    if (t.numJumps > 0) v.y += t.jumpPower * std::fabs(std::sin(k * t.numJumps * 3.14159265f));
    if (t.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    switch (t.channel) {
    case Channel::Position: tr->SetPosition(v); break;
    case Channel::LocalPosition: tr->SetLocalPosition(v); break;
    case Channel::Scale: tr->SetLocalScale(v); break;
    case Channel::Anchored:
        if (auto* rt = dynamic_cast<engine::RectTransform*>(tr)) rt->SetAnchoredPosition({v.x, v.y});
        break;
    }
}

// Steps every running tween once per frame; lives on a hidden object of the
// engine it was made in, so a new engine starts with no tweens.
class TweenRunner final : public engine::Component {
public:
    std::vector<Tween> tweens;

protected:
    void Update() override {
        const float dt = static_cast<float>(engine::Engine::Current()->time().deltaTime());
        std::vector<Tween> running;
        running.swap(tweens);
        for (auto& t : running) {
            if (!t.target) continue;
            t.elapsed += dt;
            const bool done = t.elapsed >= t.seconds;
            Apply(t, done ? 1.0f : t.elapsed / t.seconds);
            if (!done) tweens.push_back(t);
        }
        // Tweens started by the steps above were added to `tweens` already.
    }
};

class FrameTweens final : public TweenPort {
public:
    void Move(engine::Transform& target, engine::Vector3 to, float seconds) override {
        Start({&target, Channel::Position, target.position(), to, seconds});
    }
    void LocalMove(engine::Transform& target, engine::Vector3 to, float seconds) override {
        Start({&target, Channel::LocalPosition, target.localPosition(), to, seconds});
    }
    void AnchoredMove(engine::RectTransform& target, engine::Vector2 to, float seconds) override {
        const auto a = target.anchoredPosition();
        Start({&target, Channel::Anchored, {a.x, a.y, 0}, {to.x, to.y, 0}, seconds});
    }
    void JumpAnchored(engine::RectTransform& target, engine::Vector2 to, float jumpPower, int numJumps,
                      float seconds, bool snapping) override {
        const auto a = target.anchoredPosition();
        Tween t{&target, Channel::Anchored, {a.x, a.y, 0}, {to.x, to.y, 0}, seconds};
        t.jumpPower = jumpPower;
        t.numJumps = numJumps;
        t.snapping = snapping;
        Start(t);
    }
    void Scale(engine::Transform& target, engine::Vector3 to, float seconds) override {
        Start({&target, Channel::Scale, target.localScale(), to, seconds});
    }

private:
    void Start(Tween t) {
        if (!(t.seconds > 0)) {  // zero, negative or NaN: jump to the end
            Apply(t, 1.0f);
            return;
        }
        Runner().tweens.push_back(t);
    }
    TweenRunner& Runner() {
        if (!runner_) {
            auto* host = engine::GameObject::Create("[Tweens]");
            engine::Engine::Current()->DontDestroyOnLoad(host);
            runner_ = host->AddComponent<TweenRunner>();
        }
        return *runner_.Get();
    }

    engine::Ref<TweenRunner> runner_;
};

std::unique_ptr<TweenPort>& Installed() {
    static std::unique_ptr<TweenPort> port;
    return port;
}

}  // namespace

TweenPort& TweenPort::Current() {
    auto& port = Installed();
    if (!port) port = MakeFrameTweens();
    return *port;
}

void TweenPort::Install(std::unique_ptr<TweenPort> port) { Installed() = std::move(port); }

std::unique_ptr<TweenPort> MakeFrameTweens() { return std::make_unique<FrameTweens>(); }

}  // namespace orv
