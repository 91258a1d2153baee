// A fresh engine with one overlay canvas (raycaster included) on a 400 x 300
// screen, an event system with the standalone input module, and helpers to
// place elements by their screen rectangle and to drive the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/UISystem.h"

namespace testing_support {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        engine::Settings s = TestSettings(dir);
        s.Set("screen.width", 400);
        s.Set("screen.height", 300);
        MakeEngine(std::move(s));
        canvasObject = engine::GameObject::Create("Canvas", true);
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::CanvasHitTester>();
        auto* es = engine::GameObject::Create("EventSystem");
        eventSystem = es->AddComponent<engine::EventSystem>();
        module = es->AddComponent<engine::InputDispatcher>();
    }

    // An element whose rectangle covers (x, y, w, h) in screen pixels
    // (origin bottom-left), placed under parent (the canvas by default).
    engine::GameObject* Element(const std::string& name, float x, float y, float w, float h,
                                engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, true);
        go->transform()->SetParent((parent ? parent : canvasObject)->transform(), false);
        auto* rt = go->rectTransform();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetPosition({x, y, 0});
        return go;
    }

    engine::Input& input() { return engine::UISystem::Get().input(); }
    void MoveTo(engine::Vector2 p) {
        input().SetMousePosition(p);
        Frames(1);
    }
    void Press(engine::Vector2 p) {
        input().SetMousePosition(p);
        input().PressMouseButton(0);
        Frames(1);
    }
    void Release(engine::Vector2 p) {
        input().SetMousePosition(p);
        input().ReleaseMouseButton(0);
        Frames(1);
    }
    std::vector<std::string> HitNames(engine::Vector2 p) {
        engine::PointerEventInfo data(eventSystem);
        data.position = p;
        std::vector<engine::RaycastResult> hits;
        eventSystem->RaycastAll(data, hits);
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.gameObject->name());
        return names;
    }

    static engine::Font& SharedFont() {
        static std::unique_ptr<engine::Font> font = engine::Font::Load(engine::FontOptions::Defaults());
        return *font;
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* eventSystem = nullptr;
    engine::InputDispatcher* module = nullptr;
};

}  // namespace testing_support
