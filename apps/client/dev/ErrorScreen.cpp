/*
 * Shows one script failure on a canvas that the first Show builds and later calls reuse, changing
 * only its texts and its active flag. Show, Hide and visible each test root_ for null first, so
 * Hide before any error does nothing.
 */
#include "dev/ErrorScreen.h"

#include "dev/Overlay.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace dev {

using namespace engine;

void ErrorScreen::Build() {
    GameObject* root = MakeOverlayCanvas("DevErrorScreen", kOverlaySortingOrder);
    root->AddComponent<CanvasHitTester>();
    AddPanel(AddRect(root, "Panel", {0, 0}, {1, 1}), kErrorPanel)->SetRaycastTarget(true);
    // Both anchors lie on the top edge, so the offsets -90 and -30 give a strip 60 high. The
    // message below starts at -100 and stays clear of it.
    Text* title = AddLabel(AddRect(root, "Title", {0, 1}, {1, 1}, {40, -90}, {-40, -30}), 40, kErrorTitle);
    title->SetText("Script error");
    message_ = AddLabel(AddRect(root, "Message", {0, 0.55f}, {1, 1}, {40, 0}, {-40, -100}), 26, Color(1, 1, 1, 1));
    traceback_ = AddLabel(AddRect(root, "Traceback", {0, 0}, {1, 0.55f}, {40, 70}, {-40, -10}), 18,
                          Color(0.85f, 0.82f, 0.80f, 1));
    footer_ = AddLabel(AddRect(root, "Footer", {0, 0}, {1, 0}, {40, 20}, {-40, 56}), 18, Color(0.7f, 0.7f, 0.7f, 1));
    // Set last: Show takes a non-null root_ as proof that the three texts exist.
    root_ = root;
}

void ErrorScreen::Show(const ScriptFailure& failure, bool watching) {
    if (!root_.Get()) Build();
    message_.Get()->SetText(failure.message.empty() ? "(no message)" : failure.message);
    traceback_.Get()->SetText(failure.traceback);
    footer_.Get()->SetText(watching ? "The scripts are stopped. Save a file of the script folder to reload them."
                                    : "The scripts are stopped.");
    root_.Get()->SetActive(true);
}

void ErrorScreen::Hide() {
    if (GameObject* root = root_.Get()) root->SetActive(false);
}

bool ErrorScreen::visible() const {
    GameObject* root = root_.Get();
    return root && root->activeSelf();
}

}  // namespace dev
