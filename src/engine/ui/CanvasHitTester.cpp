/*
 * Registers hit testers with the UI system while they are enabled and implements the one for
 * canvases. A raycast runs through the shared draw order, keeps the graphics of its own canvas
 * that pass the cheap flag checks, then the rectangle test, then the graphic's own test, and
 * appends a result for each. All tests use the camera of the root canvas, null meaning screen
 * pixels.
 */
#include "engine/ui/CanvasHitTester.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectMath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

void HitTester::OnEnable() { UISystem::Get().AddRaycaster(this); }
void HitTester::OnDisable() {
    if (UISystem* ui = UISystem::TryGet()) ui->RemoveRaycaster(this);
}

Canvas* CanvasHitTester::canvas() const { return GetComponent<Canvas>(); }

const Camera* CanvasHitTester::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

void CanvasHitTester::Raycast(const PointerEventInfo& eventData, std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    if (!own || !own->isActiveAndEnabled()) return;
    const Camera* camera = own->eventCamera();
    // The list may already hold hits of other raycasters; remembering the start keeps the final
    // sort to this canvas's own entries.
    const std::size_t first = results.size();
    for (const DrawEntry& e : UISystem::Get().RefreshDrawOrder()) {
        Graphic* g = e.graphic;
        if (!g) continue;  // particle systems take no hits
        // Graphics of a nested canvas are skipped even when it draws within this one, so they need
        // a hit tester on their own canvas.
        if (g->canvas() != own || !g->raycastTarget() || g->depth() < 0) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt || !RectMath::ContainsScreenPoint(*rt, eventData.position, camera)) continue;
        if (!g->Raycast(eventData.position, camera)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.module = this;
        r.depth = g->depth();
        r.sortingOrder = own->renderOrder();
        r.screenPosition = eventData.position;
        Vector3 world;
        if (RectMath::ScreenToPlanePoint(*rt, eventData.position, camera, world))
            r.worldPosition = world;
        r.worldNormal = -g->transform()->TransformDirection({0, 0, 1});
        // Without a camera the distance stays at its default of 0.
        if (camera) r.distance = (world - camera->transform()->position()).magnitude();
        results.push_back(r);
    }
    // Front first within this canvas.
    std::stable_sort(results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
}

}  // namespace engine
