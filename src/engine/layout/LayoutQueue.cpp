/*
 * Gathers changed layouts and rebuilds each once before rendering. MarkForRebuild climbs to the
 * outermost connected group and stores it in the driver's pending list; the driver's frame hook
 * calls RebuildPending, which passes the roots to RebuildNow. The rebuilding flag is shared by all
 * of them and turns away marks and nested rebuilds while the passes run.
 */
#include "engine/layout/LayoutQueue.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/layout/LayoutUtility.h"

namespace engine {
namespace {

// Holds the pending roots of one engine and its frame hook; it goes away
// with the engine.
class LayoutDriver final : public Component {
public:
    explicit LayoutDriver(Engine& engine) : engine_(engine) {
        hook_ = engine.AddFrameHook(FramePhase::PreRender, [] { LayoutQueue::RebuildPending(); },
                                    LayoutQueue::kPreRenderOrder);
    }
    ~LayoutDriver() override { engine_.RemoveFrameHook(hook_); }
    std::vector<Ref<RectTransform>> pending;

private:
    Engine& engine_;
    Engine::HookId hook_ = 0;
};

Ref<LayoutDriver> driver;
// Placing children changes their sizes, which makes nested groups mark themselves; without this
// flag each rebuild would queue the next one.
bool rebuilding = false;

// Creates the driver on first use and returns null when there is no current engine.
LayoutDriver* Driver() {
    if (!driver) {
        Engine* engine = Engine::Current();
        if (!engine) return nullptr;
        GameObject* holder = engine->CreateGameObject("[Layout]");
        engine->KeepAcrossSceneLoads(holder);
        driver = holder->AddComponent<LayoutDriver>(*engine);
    }
    return driver.Get();
}

bool HasEnabledGroup(const RectTransform* rect) {
    return rect && !LayoutUtility::EnabledComponents<ILayoutGroup>(rect->gameObject()).empty();
}

std::vector<RectTransform*> RectChildren(const RectTransform* rect) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < rect->childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i))) out.push_back(child);
    return out;
}

template <typename Action>
void Calculate(RectTransform* rect, Action action) {
    auto elements = LayoutUtility::EnabledComponents<ILayoutElement>(rect->gameObject());
    if (elements.empty() && !HasEnabledGroup(rect)) return;  // nothing below can matter to a parent
    // Children first, because a parent's totals are summed from sizes its children have already
    // worked out.
    for (RectTransform* child : RectChildren(rect)) Calculate(child, action);
    for (ILayoutElement* e : elements) action(*e);
}

template <typename Action>
void Control(RectTransform* rect, Action action) {
    auto controllers = LayoutUtility::EnabledComponents<ILayoutController>(rect->gameObject());
    // The descent ends at an object without a controller. Groups below it are roots of their own,
    // which matches where the climb in MarkForRebuild stops.
    if (controllers.empty()) return;
    // An object that sizes itself does so first, so that its group places children against the
    // final size.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) action(*c);
    for (RectTransform* child : RectChildren(rect)) Control(child, action);
}

int Depth(const Transform* t) {
    int depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

}  // namespace

void LayoutQueue::MarkForRebuild(RectTransform* rect) {
    if (rebuilding || !rect || rect->IsDestroying()) return;
    RectTransform* root = rect;
    while (auto* parent = dynamic_cast<RectTransform*>(root->parent())) {
        if (!HasEnabledGroup(parent)) break;
        root = parent;
    }
    // With no group above and no controller of its own, there is nothing a rebuild would run.
    if (root == rect && LayoutUtility::EnabledComponents<ILayoutController>(rect->gameObject()).empty()) return;
    LayoutDriver* d = Driver();
    if (!d) return;
    for (const auto& r : d->pending)
        if (r.Get() == root) return;
    d->pending.emplace_back(root);
}

void LayoutQueue::RebuildNow(RectTransform* layoutRoot) {
    if (!layoutRoot || rebuilding) return;
    rebuilding = true;
    try {
        Calculate(layoutRoot, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
        Control(layoutRoot, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
        // Vertical input waits for the horizontal layout because heights can depend on the final
        // width, as the row count of a flexible grid does.
        Calculate(layoutRoot, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
        Control(layoutRoot, [](ILayoutController& c) { c.SetLayoutVertical(); });
    } catch (...) {
        // Left set, the flag would make every later mark and rebuild return at once.
        rebuilding = false;
        throw;
    }
    rebuilding = false;
}

int LayoutQueue::PendingCount() { return driver ? static_cast<int>(driver->pending.size()) : 0; }

void LayoutQueue::RebuildPending() {
    if (!driver) return;
    std::vector<RectTransform*> roots;
    // A root may have been destroyed since it was marked, so such entries are dropped.
    for (const auto& r : driver->pending)
        if (RectTransform* rect = r.Get(); rect && !rect->IsDestroying()) roots.push_back(rect);
    driver->pending.clear();
    // Outer roots go first, since they may resize the objects that inner roots lie in; roots of
    // equal depth keep the order in which they were marked.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const RectTransform* a, const RectTransform* b) { return Depth(a) < Depth(b); });
    for (RectTransform* root : roots) RebuildNow(root);
}

}  // namespace engine
