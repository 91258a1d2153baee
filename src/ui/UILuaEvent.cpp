/*
 * Stores listeners per event kind and calls them when a derived component reports an event. Handle
 * copies the event data and Dispatch runs the native callbacks, then the script handlers, and may
 * finally raise the event on another object under the pointer. Start records the resting scale and
 * the Lua manager, which the press tween and the click sound rely on. An exception from a listener
 * is logged and does not stop the others.
 */
#include "ui/UILuaEvent.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventRelay.h"
#include "engine/ui/Graphic.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ScriptHost.h"
#include "scripthost/LuaHelperHost.h"
#include "scripthost/LuaHelperTweens.h"

namespace orv {

float UILuaEvent::latestEventTime = 0;

namespace {

// Call it only from a catch block: the bare throw rethrows the exception being handled to get its
// message, and with none active it would end the program.
void LogFailure(const UILuaEvent& c, UIEventKind kind) {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    engine::Debug::LogError("UILuaEvent " + c.gameObject()->name() + " kind " +
                            std::to_string(static_cast<int>(kind)) + ": " + what);
}

// The derived types are tested first, since copying through the base type would cut off the
// pointer or move fields. The copy is owned by the component, so it does not depend on the
// lifetime of the caller's event.
std::unique_ptr<engine::EventInfo> Copy(const engine::EventInfo* data) {
    if (!data) return nullptr;
    if (auto* p = dynamic_cast<const engine::PointerEventInfo*>(data)) return std::make_unique<engine::PointerEventInfo>(*p);
    if (auto* a = dynamic_cast<const engine::MoveEventInfo*>(data)) return std::make_unique<engine::MoveEventInfo>(*a);
    return std::make_unique<engine::EventInfo>(*data);
}

// The single-object raise of the engine for one kind.
void Raise(engine::GameObject* target, engine::EventInfo& d, UIEventKind kind) {
    namespace ee = engine::EventRelay;
    using K = UIEventKind;
    switch (kind) {
    case K::PointerEnter: ee::Execute<engine::PointerEnterReceiver>(target, d, ee::pointerEnterHandler); break;
    case K::PointerExit: ee::Execute<engine::PointerExitReceiver>(target, d, ee::pointerExitHandler); break;
    case K::PointerDown: ee::Execute<engine::PointerDownReceiver>(target, d, ee::pointerDownHandler); break;
    case K::PointerUp: ee::Execute<engine::PointerUpReceiver>(target, d, ee::pointerUpHandler); break;
    case K::PointerClick: ee::Execute<engine::PointerClickReceiver>(target, d, ee::pointerClickHandler); break;
    case K::Drag: ee::Execute<engine::DragReceiver>(target, d, ee::dragHandler); break;
    case K::Drop: ee::Execute<engine::DropReceiver>(target, d, ee::dropHandler); break;
    case K::Scroll: ee::Execute<engine::ScrollReceiver>(target, d, ee::scrollHandler); break;
    case K::UpdateSelected: ee::Execute<engine::UpdateSelectedReceiver>(target, d, ee::updateSelectedHandler); break;
    case K::Select: ee::Execute<engine::SelectReceiver>(target, d, ee::selectHandler); break;
    case K::Deselect: ee::Execute<engine::DeselectReceiver>(target, d, ee::deselectHandler); break;
    case K::Move: ee::Execute<engine::MoveReceiver>(target, d, ee::moveHandler); break;
    case K::InitializePotentialDrag:
        ee::Execute<engine::PotentialDragReceiver>(target, d, ee::initializePotentialDrag);
        break;
    case K::BeginDrag: ee::Execute<engine::BeginDragReceiver>(target, d, ee::beginDragHandler); break;
    case K::EndDrag: ee::Execute<engine::EndDragReceiver>(target, d, ee::endDragHandler); break;
    case K::Submit: ee::Execute<engine::SubmitReceiver>(target, d, ee::submitHandler); break;
    case K::Cancel: ee::Execute<engine::CancelReceiver>(target, d, ee::cancelHandler); break;
    }
}

}  // namespace

void UILuaEvent::SetListener(UIEventKind kind, std::shared_ptr<ScriptHandler> handler) {
    // A null handler is ignored, and a function already registered for this kind is not added
    // twice. The same function may still be registered for several kinds.
    if (!handler) return;
    auto& list = luaEventDelegates_[kind];
    for (const auto& h : list)
        if (h->SameFunction(*handler)) return;
    list.push_back(std::move(handler));
}

void UILuaEvent::SetListener(UIEventKind kind, NativeCallback callback) {
    // Unlike script handlers, native callbacks are not compared, so registering one twice makes it
    // run twice.
    if (callback) eventDelegates_[kind].push_back(std::move(callback));
}

void UILuaEvent::ClearListener() {
    eventDelegates_.clear();
    luaEventDelegates_.clear();
}

// Uses find rather than the index operator, so asking about a kind adds no empty list.
std::size_t UILuaEvent::ListenerCount(UIEventKind kind) const {
    std::size_t n = 0;
    if (auto it = eventDelegates_.find(kind); it != eventDelegates_.end()) n += it->second.size();
    if (auto it = luaEventDelegates_.find(kind); it != luaEventDelegates_.end()) n += it->second.size();
    return n;
}

void UILuaEvent::SetColor(engine::Color color) {
    for (auto* g : gameObject()->GetComponentsInChildren<engine::Graphic>(false)) g->SetColor(color);
}


void UILuaEvent::PlayAudio() {
    // Before Start luaManager_ has not been fetched, so clicks stay silent until then.
    if (clickAudioPath.empty() || !started_) return;
    try {
        // A registered manager that is a ScriptHost takes precedence; the registered link is tried
        // only when the cast gives null.
        if (auto* host = dynamic_cast<ScriptHost*>(luaManager_.Get())) {
            host->CallFunction("AudioManager.PlayOnce", ScriptValues{clickAudioPath, 0.0});
        } else if (auto* link = ScriptHostLink::Registered()) {
            // No framework registry (a bare Lua state): the link open now.
            link->CallByName("AudioManager.PlayOnce", {clickAudioPath, std::int64_t{0}});
        }
    } catch (...) {
        // A failing sound is logged as a PointerClick error and goes no further, so OnPointerClick
        // still reaches its listeners.
        LogFailure(*this, UIEventKind::PointerClick);
    }
}

void UILuaEvent::StartScale() {
    // The target is computed from defaultScale, not the current scale, so a press during a running
    // tween aims at the same size.
    if (clickScale) TweenPort::Current().Scale(*transform(), defaultScale * pressScale, scaleDuration);
}

void UILuaEvent::EndScale() {
    if (clickScale) TweenPort::Current().Scale(*transform(), defaultScale, scaleDuration);
}

void UILuaEvent::Start() {
    // Taken once: a scale that other code sets later is replaced by this one when a press ends.
    defaultScale = transform()->localScale();
    luaManager_ = Facade::Instance().GetManager(ManagerName::Lua);
    started_ = true;
}

void UILuaEvent::SetEventData(const engine::EventInfo* data) { eventData_ = Copy(data); }

void UILuaEvent::Handle(UIEventKind kind, engine::EventInfo* data) {
    // Stored before dispatching because listeners receive only the component, not the event data.
    eventData_ = Copy(data);
    Dispatch(kind, data);
}

void UILuaEvent::Dispatch(UIEventKind kind, engine::EventInfo* data) {
    // Static, so it holds the time of the last event dispatched by any of these components. It is
    // set before the listeners run.
    if (auto* e = engine::Engine::Current()) latestEventTime = static_cast<float>(e->time().time());
    // Copies: a handler may register or clear listeners while we walk.
    if (auto it = eventDelegates_.find(kind); it != eventDelegates_.end()) {
        // A callback cleared by an earlier one in this walk is still called, and one added for
        // this kind waits for the next event.
        const auto callbacks = it->second;
        for (const auto& cb : callbacks) {
            try {
                cb(*this);
            } catch (...) {
                LogFailure(*this, kind);
            }
        }
    }
    // Looked up only after the native callbacks have run, so a script handler that one of them
    // adds or clears for this kind already counts for this event.
    if (auto it = luaEventDelegates_.find(kind); it != luaEventDelegates_.end()) {
        const auto handlers = it->second;
        for (const auto& h : handlers) {
            try {
                h->Call(*this);
            } catch (...) {
                LogFailure(*this, kind);
            }
        }
    }
    // The cast gives null for missing data and for events that are not pointer events, so neither
    // is passed on.
    if (PassesOn(kind))
        if (auto* pointer = dynamic_cast<engine::PointerEventInfo*>(data)) PassOn(kind, *pointer);
}

void UILuaEvent::PassOn(UIEventKind kind, engine::PointerEventInfo& data) {
    auto* system = engine::EventSystem::current();
    if (!system) return;
    std::vector<engine::RaycastResult> hits;
    system->RaycastAll(data, hits);
    // The object the pointer actually hit, which need not be the one holding this component.
    // Skipping it makes the next object in the hit list the target.
    engine::GameObject* self = data.pointerCurrentRaycast.gameObject.Get();
    for (const auto& hit : hits) {
        engine::GameObject* go = hit.gameObject.Get();
        if (!go || go == self) continue;
        Raise(go, data, kind);
        // Only the first other object gets the event; the search ends there whether or not that
        // object has a receiver for it.
        return;
    }
}

}  // namespace orv
