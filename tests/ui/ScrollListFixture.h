// A headless scene with a recycling list: a view (the scroll view, with an
// image so that it takes drags) holding a content element with the item
// template "ScrollItem". Records every callback of the list in order.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/ScrollWidgetClasses.h"
#include "ui/UIScrollContent.h"

namespace ui_tests {

struct ListShape {
    engine::Vector2 viewSize{320, 400};
    engine::Vector2 spacing{300, 100};
    engine::Vector2 contentAnchor{0, 1};  // top-left: grows down and right
    bool horizontal = false;
    bool vertical = true;
    engine::ScrollRect::MovementType movement = engine::ScrollRect::MovementType::Clamped;
    bool autoFit = false;
};

class ScrollListTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        orv::RegisterScrollWidgetClasses();
    }

    orv::UIScrollContent* BuildList(const ListShape& shape = {}, engine::Vector2 viewAt = {0, 0}) {
        calls.clear();
        view = Element("View", viewAt.x, viewAt.y, shape.viewSize.x, shape.viewSize.y);
        view->AddComponent<engine::Image>();
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->horizontal = shape.horizontal;
        scroll->vertical = shape.vertical;
        scroll->movementType = shape.movement;
        scroll->inertia = false;
        auto* contentObject = engine::GameObject::Create("Content", true);
        contentObject->transform()->SetParent(view->transform(), false);
        content = contentObject->rectTransform();
        content->SetAnchorMin(shape.contentAnchor);
        content->SetAnchorMax(shape.contentAnchor);
        content->SetPivot(shape.contentAnchor);
        content->SetSizeDelta(shape.viewSize);
        content->SetAnchoredPosition({0, 0});
        auto* item = engine::GameObject::Create("ScrollItem", true);
        item->transform()->SetParent(content, false);
        item->rectTransform()->SetSizeDelta(shape.spacing);
        list = contentObject->AddComponent<orv::UIScrollContent>();
        list->spacing = shape.spacing;
        list->autoFit = shape.autoFit;
        list->onItemChange = [this](int d, int i) {
            calls.push_back("item(" + std::to_string(d) + "," + std::to_string(i) + ")");
            return refuse.empty() || d != refuse.front();
        };
        list->onRootChange = [this](int d) { calls.push_back("root(" + std::to_string(d) + ")"); };
        return list;
    }

    // Presses inside the view, starts the drag (12 px), then moves by dy
    // (upwards on screen: the content scrolls on to later records).
    void BeginDrag(engine::Vector2 at = {160, 20}) {
        dragAt = at;
        Press(at);
        MoveTo({at.x, at.y + 12});
    }
    void DragTo(engine::Vector2 offset) { MoveTo({dragAt.x + offset.x, dragAt.y + 12 + offset.y}); }
    void EndDrag(engine::Vector2 offset) { Release({dragAt.x + offset.x, dragAt.y + 12 + offset.y}); }

    std::vector<int> Shown() const {
        std::vector<int> out;
        const auto items = list->scrollItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->gameObject()->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    engine::Vector2 ItemAt(int i) const { return list->scrollItems().at(static_cast<std::size_t>(i))->anchoredPosition(); }

    engine::GameObject* view = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    orv::UIScrollContent* list = nullptr;
    std::vector<std::string> calls;
    std::vector<int> refuse;  // a data index the script refuses
    engine::Vector2 dragAt;
};

}  // namespace ui_tests
