// Pages over a horizontally scrolling recycling list: after a drag the
// content glides to the nearest page in the drag's direction (a drag of more
// than a quarter page with the default settings turns the page), and a row
// of page dots and previous/next arrows follow the current page.
//
// Sits on the scroll view's element. A page is one column of the list
// (spacing.x wide); the items per page are the rows that fit into this
// element's height. The list's Reset calls Initialize.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace orv {

class UIScrollContent;

class UIScrollOnCenter : public engine::Component, public engine::BeginDragReceiver, public engine::EndDragReceiver {
public:
    static constexpr engine::Color32 kOtherPageColor{140, 140, 140, 255};

    float pageSize = 0;
    float pageCheckOffset = 0;
    int maxPage = 0;
    int currentPage = 0;
    bool lerpToCenter = false;
    engine::Vector2 currentPagePosition;
    float beginDragPosition = 0;
    float endDragPosition = 0;
    float moveSpeed = 0.2f;      // share of the remaining distance per frame
    float stopThreshold = 0.5f;  // pixels
    float moveRange = 0.5f;
    bool OnePageClosePoint = false;
    // Container of the page dots (its child "Point" is the dot template) and
    // of the arrows "Image_Prev" and "Image_Next"; both optional.
    engine::Ref<engine::RectTransform> pagePoint;
    engine::Ref<engine::GameObject> pageSwitch;
    engine::Color32 pageColor{255, 255, 255, 255};
    bool isInitPageColor = false;

    void Initialize(int dataCount, int dataIndex);
    void MoveToNext() { SetPage(currentPage + 1); }
    void MoveToPrev() { SetPage(currentPage - 1); }
    // Clamps p to the pages, updates dots and arrows and starts the glide.
    void SetPage(int page);

    std::vector<engine::Image*> pageDots() const;
    engine::GameObject* prevArrow() const { return image_Prev_.Get(); }
    engine::GameObject* nextArrow() const { return image_Next_.Get(); }
    UIScrollContent* scrollContent();

    void OnBeginDrag(engine::PointerEventInfo& eventData) override;
    void OnEndDrag(engine::PointerEventInfo& eventData) override;

protected:
    void Update() override;

private:
    engine::ScrollRect* scrollRect();
    engine::RectTransform* content();
    void TakePageColor();
    void BuildDots();
    void FindArrows();
    void UpdateDots();
    void UpdateArrows();

    engine::Ref<UIScrollContent> mScrollContent_;
    engine::Ref<engine::ScrollRect> mScrollRect_;
    std::vector<engine::Ref<engine::Image>> image_PagePoints_;
    engine::Ref<engine::GameObject> image_Prev_;
    engine::Ref<engine::GameObject> image_Next_;
};

}  // namespace orv
