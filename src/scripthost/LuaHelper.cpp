/*
 * Does the native work behind the script helpers: colours, tweens, searches in the object tree,
 * text conversion and disk queries. Tweens and disk queries ask for the Current() port or probe on
 * each call; text, digest and file work is handed to shared utilities. The two searches share one
 * tree walk, Walk(), and differ in whether their callback stops it at a match. Calls need no order
 * among them.
 */
#include "scripthost/LuaHelper.h"

#include <exception>
#include <functional>
#include <limits>

#include "boot/ExtensionUtil.h"
#include "boot/ProjectSetting.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "scripthost/LuaHelperDiskSpace.h"
#include "scripthost/LuaHelperTweens.h"
#include "scripthost/util/Conversions.h"
#include "scripthost/util/FileQueries.h"

namespace orv {

const std::set<std::string>& LuaHelper::defines() {
    static const std::set<std::string> values{"TH", "Release", "ShowDebug", "FBSDK", "ASYNC_MODE"};
    return values;
}

bool LuaHelper::CheckDefine(std::string_view define) { return defines().count(std::string(define)) != 0; }

std::string LuaHelper::GetVersion() {
    return std::string(ProjectSetting::BundleVersion) + "_" + ToString(ProjectSetting::Version);
}

// Maps 0..255 to 0..1, so 51 becomes 0.2. Nothing is clamped: 510 gives 2.0.
engine::Color LuaHelper::GetColor(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void LuaHelper::SetColor(engine::Object* uiComponent, engine::Color color) {
    try {
        engine::GameObject* go = dynamic_cast<engine::GameObject*>(uiComponent);
        // A component that is itself a Graphic is coloured directly; another component stands for
        // its object, whose Graphic is looked up below. A null argument fails both casts and ends
        // at the null check.
        if (auto* c = dynamic_cast<engine::Component*>(uiComponent)) {
            if (auto* g = dynamic_cast<engine::Graphic*>(c)) {
                g->SetColor(color);
                return;
            }
            go = c->gameObject();
        }
        if (!go) return;
        if (auto* g = go->GetComponent<engine::Graphic>()) g->SetColor(color);
        // Shadow and outline effects take the colour here once the engine has them.
    } catch (...) {
    }
}

// A null target is ignored here and in the tweens below, before the tween port is asked for.
void LuaHelper::GlideMove(engine::Transform* trans, engine::Vector3 targetPos, float time) {
    if (trans) TweenPort::Current().Move(*trans, targetPos, time);
}
void LuaHelper::GlideLocalMove(engine::Transform* trans, engine::Vector3 targetPos, float time) {
    if (trans) TweenPort::Current().LocalMove(*trans, targetPos, time);
}
void LuaHelper::GlideAnchoredPosition(engine::RectTransform* trans, engine::Vector2 targetPos, float time) {
    if (trans) TweenPort::Current().AnchoredMove(*trans, targetPos, time);
}
void LuaHelper::GlideDOJumpUI(engine::RectTransform* transRect, engine::Vector2 endValue, float jumpPower,
                              int numJumps, float duration, bool snapping) {
    if (transRect) TweenPort::Current().JumpAnchored(*transRect, endValue, jumpPower, numJumps, duration, snapping);
}
void LuaHelper::GlideDOScale(engine::Transform* transRect, float endValue, float duration) {
    if (transRect) TweenPort::Current().Scale(*transRect, {endValue, endValue, endValue}, duration);
}

namespace {

// Pre-order walk; visit returns true to stop.
bool Walk(engine::Transform* t, bool includeInactive, const std::function<bool(engine::Transform*)>& visit) {
    // False means go on, not failure, so a null or dying node just ends its branch.
    if (!t || t->IsDestroying()) return false;
    // An inactive node cuts off its subtree, so an inactive start node yields nothing.
    if (!includeInactive && !t->gameObject()->activeInHierarchy()) return false;
    if (visit(t)) return true;
    for (int i = 0; i < t->childCount(); ++i)
        if (Walk(t->GetChild(i), includeInactive, visit)) return true;
    return false;
}

}  // namespace

// Pre-order decides between equal names: a match deep below the first child wins over the second
// child itself.
engine::Transform* LuaHelper::FindChildRecursively(engine::Transform* transform, std::string_view name,
                                                   bool includeInactive) {
    engine::Transform* found = nullptr;
    Walk(transform, includeInactive, [&](engine::Transform* t) {
        if (t->gameObject()->name() != name) return false;
        found = t;
        return true;
    });
    return found;
}

std::vector<engine::Transform*> LuaHelper::FindChildsRecursively(engine::Transform* transform, std::string_view name,
                                                                 bool includeInactive) {
    std::vector<engine::Transform*> found;
    Walk(transform, includeInactive, [&](engine::Transform* t) {
        // The callback returns false even on a match, so the walk goes on and the results come in
        // pre-order.
        if (t->gameObject()->name() == name) found.push_back(t);
        return false;
    });
    return found;
}

// Corners 0 and 2 are used as a diagonal, whose middle is the centre even for a rotated rectangle:
// (10, 20) and (110, 60) give (60, 40). rt must not be null.
engine::Vector2 LuaHelper::GetRectTransformCenter(engine::RectTransform* rt) {
    const auto c = rt->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

engine::Vector2 LuaHelper::GetRectTransformSize(engine::RectTransform* rt) {
    const auto c = rt->GetLocalCorners();
    return {std::abs(c[2].x - c[0].x), std::abs(c[2].y - c[0].y)};
}

// Sets the flag on each object of the subtree, parents first, so switching on also wakes children
// that were off on their own before.
void LuaHelper::SetChildsActive(engine::GameObject* target, bool active) {
    if (!target) return;
    target->SetActive(active);
    engine::Transform* t = target->transform();
    for (int i = 0; i < t->childCount(); ++i) SetChildsActive(t->GetChild(i)->gameObject(), active);
}

std::string LuaHelper::BytesToString(const TextEncoding& encoding, std::string_view bytes) {
    return TrimWhiteSpace(encoding.GetString(bytes));
}
std::string LuaHelper::StringToBytes(const TextEncoding& encoding, std::string_view s) { return encoding.GetBytes(s); }
std::string LuaHelper::Int64ToString(std::string_view bytes) { return convert::Int64ToString(bytes); }
std::string LuaHelper::StringToInt64(std::string_view s) { return convert::StringToInt64(s); }

std::string LuaHelper::MD5(std::string_view value) {
    return ExtensionUtil::MD5({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

std::vector<std::string> LuaHelper::GetDirectoryFiles(const std::string& path, std::string_view searchPattern) {
    return files::GetDirectoryFiles(path, searchPattern);
}

// Tests only that the query returns; a result of 0 bytes still counts as working.
bool LuaHelper::IsDiskProbeWork() {
    try {
        DiskSpaceProbe::Current().AvailableBytes();
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(e.what());
        return false;
    }
}

int LuaHelper::GetAvailableSpace() {
    // Whole megabytes, rounded down: 1572864 bytes give 1. Unlike in IsDiskProbeWork(), an
    // exception from the query passes to the caller.
    const std::int64_t mb = DiskSpaceProbe::Current().AvailableBytes() / (1024 * 1024);
    // Compared in 64 bits before the cast, so a huge value becomes the int maximum instead of
    // wrapping.
    return mb > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(mb);
}

void LuaHelper::Quit() {
    if (auto* e = engine::Engine::Current()) e->application().Quit();
}

}  // namespace orv
