/*
 * Links a window to one engine at a time: Attach sets the screen size, UI renderer and event hook,
 * and Detach takes the hook and renderer back.
 */
#include "engine/window/AppWindow.h"

#include "engine/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine {

AppWindow::~AppWindow() { Detach(); }

void AppWindow::InitRenderer() { uiRenderer_ = std::make_unique<UIRenderer>(renderer()); }

void AppWindow::Attach(Engine& engine) {
    Detach();
    engine_ = &engine;
    engine.screen().SetResolution(width(), height());
    UISystem::Get().SetRenderer(uiRenderer_.get());
    uiRenderer_->present = !headless();
    pumpHook_ = engine.AddFrameHook(FramePhase::FrameStart, [this] { PumpEvents(); }, -1000);
}

void AppWindow::Detach() {
    if (!engine_) return;
    engine_->RemoveFrameHook(pumpHook_);
    // The renderer is cleared only while it is still this window's; one set since then stays.
    if (Engine::Current() == engine_)
        if (UISystem* ui = UISystem::TryGet(); ui && ui->renderer() == uiRenderer_.get()) ui->SetRenderer(nullptr);
    engine_ = nullptr;
}

}  // namespace engine
