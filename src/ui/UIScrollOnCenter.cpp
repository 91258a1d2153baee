/*
 * Turns a drag position into a page number and eases the content to that page a little each frame.
 * Initialize measures the list and prepares dots and arrows, then ends in SetPage, as OnEndDrag
 * does. SetPage stores the page and its target position and raises lerpToCenter; Update moves the
 * content while that flag is up, and a new drag lowers it. Initialize has to run first, because
 * page size, page count and the arrows are zero or empty until then.
 */
#include "ui/UIScrollOnCenter.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/UIScrollContent.h"

namespace orv {

using engine::RectTransform;
using engine::Vector2;

// Looked up on first use and kept in a reference, so an empty reference leads to a new search on
// the next call.
UIScrollContent* UIScrollOnCenter::scrollContent() {
    if (!mScrollContent_ && gameObject()) mScrollContent_ = gameObject()->GetComponentInChildren<UIScrollContent>(true);
    return mScrollContent_.Get();
}

engine::ScrollRect* UIScrollOnCenter::scrollRect() {
    if (!mScrollRect_ && gameObject()) mScrollRect_ = gameObject()->GetComponent<engine::ScrollRect>();
    return mScrollRect_.Get();
}

RectTransform* UIScrollOnCenter::content() {
    engine::ScrollRect* scroll = scrollRect();
    return scroll ? scroll->content() : nullptr;
}

std::vector<engine::Image*> UIScrollOnCenter::pageDots() const {
    std::vector<engine::Image*> out;
    for (const auto& dot : image_PagePoints_) out.push_back(dot.Get());
    return out;
}

void UIScrollOnCenter::Initialize(int dataCount, int dataIndex) {
    UIScrollContent* list = scrollContent();
    RectTransform* self = gameObject() ? gameObject()->rectTransform() : nullptr;
    if (!list || !self) {
        engine::Debug::LogError("UIScrollOnCenter: no recycling list below the scroll view");
        return;
    }
    pageSize = list->spacing.x;
    // With the default moveRange of 0.5 this is a quarter of a column: a 400 wide column gives
    // 100.
    pageCheckOffset = list->spacing.x * moveRange * 0.5f;
    const int perPage = list->spacing.y > 0 ? static_cast<int>(std::floor(self->sizeDelta().y / list->spacing.y)) : 0;
    const int count = std::max(0, dataCount);
    // Rounds up so that a partly filled last page counts: 10 items at 4 per page give 3 pages, and
    // dataIndex 9 then opens page 2.
    maxPage = perPage > 0 ? count / perPage + (count % perPage != 0 ? 1 : 0) : 0;
    TakePageColor();
    BuildDots();
    FindArrows();
    SetPage(perPage > 0 ? dataIndex / perPage : 0);
}

// Reads the current-page colour from the template once. UpdateDots recolours that same image, so a
// later Initialize could otherwise pick up kOtherPageColor.
void UIScrollOnCenter::TakePageColor() {
    if (isInitPageColor || !pagePoint) return;
    if (engine::Transform* point = pagePoint->Find("Point"))
        if (auto* image = point->gameObject()->GetComponent<engine::Image>()) {
            pageColor = image->color().ToColor32();
            isInitPageColor = true;
        }
}

// The template itself serves as the first dot, and copies are added until there are maxPage dots.
// The row never shrinks here; UpdateDots hides the surplus after a shorter list.
void UIScrollOnCenter::BuildDots() {
    RectTransform* container = pagePoint.Get();
    if (!container) return;
    if (image_PagePoints_.empty()) {
        engine::Transform* point = container->Find("Point");
        auto* image = point ? point->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!image) return;
        image_PagePoints_.push_back(image);
    }
    engine::Image* first = image_PagePoints_.front().Get();
    while (first && static_cast<int>(image_PagePoints_.size()) < maxPage) {
        engine::GameObject* copy = engine::Instantiate(*first->gameObject(), container);
        auto* image = copy ? copy->GetComponent<engine::Image>() : nullptr;
        if (!image) {
            // The engine copies only registered components: give the copy its own dot.
            if (!copy) break;
            image = copy->AddComponent<engine::Image>();
            image->SetSprite(first->sprite());
        }
        copy->transform()->SetLocalScale(engine::Vector3::one());
        image_PagePoints_.push_back(image);
    }
}

void UIScrollOnCenter::FindArrows() {
    engine::GameObject* arrows = pageSwitch.Get();
    if (!arrows) return;
    engine::Transform* prev = arrows->transform()->Find("Image_Prev");
    engine::Transform* next = arrows->transform()->Find("Image_Next");
    image_Prev_ = prev ? prev->gameObject() : nullptr;
    image_Next_ = next ? next->gameObject() : nullptr;
}

void UIScrollOnCenter::SetPage(int page) {
    // The inner max keeps the upper bound at 0 when there are no pages, since clamp needs low <=
    // high.
    currentPage = std::clamp(page, 0, std::max(0, maxPage - 1));
    // Content moves left as pages advance: page 2 at width 400 rests at x = -800.
    currentPagePosition = {-pageSize * static_cast<float>(currentPage), 0};
    UpdateDots();
    UpdateArrows();
    if (engine::ScrollRect* scroll = scrollRect()) scroll->StopMovement();
    lerpToCenter = true;
}

void UIScrollOnCenter::UpdateDots() {
    RectTransform* container = pagePoint.Get();
    if (!container) return;
    if (OnePageClosePoint && maxPage <= 1) {
        container->gameObject()->SetActive(false);
        return;
    }
    // Shown again here because an earlier call with a single page may have hidden the row.
    container->gameObject()->SetActive(true);
    for (int i = 0; i < static_cast<int>(image_PagePoints_.size()); ++i) {
        engine::Image* dot = image_PagePoints_[static_cast<std::size_t>(i)].Get();
        if (!dot) continue;
        dot->gameObject()->SetActive(i < maxPage);
        dot->SetColor((i == currentPage ? pageColor : kOtherPageColor).ToColor());
    }
}

void UIScrollOnCenter::UpdateArrows() {
    if (engine::GameObject* prev = image_Prev_.Get()) prev->SetActive(currentPage > 0);
    if (engine::GameObject* next = image_Next_.Get()) next->SetActive(currentPage < maxPage - 1);
}

void UIScrollOnCenter::OnBeginDrag(engine::PointerEventInfo&) {
    // Stops the glide, which would otherwise pull the content away from the pointer in Update.
    lerpToCenter = false;
    if (RectTransform* c = content()) beginDragPosition = c->anchoredPosition().x;
}

void UIScrollOnCenter::OnEndDrag(engine::PointerEventInfo&) {
    RectTransform* c = content();
    if (!c) return;
    float x = c->anchoredPosition().x;
    // Pushes the position on in the drag's direction before rounding. From 0 with width 400 and
    // offset 100, a drag to -120 becomes -220, or 0.55 pages, and turns to page 1; a drag to -80
    // becomes -180 and returns to page 0.
    if (x < beginDragPosition) x -= pageCheckOffset;
    else if (x > beginDragPosition) x += pageCheckOffset;
    // Content pulled right past its start has a positive x, which fabs below would read as a later
    // page; the clamp makes it 0.
    x = std::clamp(x, std::min(0.0f, -c->sizeDelta().x), 0.0f);
    endDragPosition = x;
    // Halves go to the even neighbour (the default rounding mode).
    const int page = pageSize > 0 ? static_cast<int>(std::nearbyint(std::fabs(x) / pageSize)) : 0;
    SetPage(page);
}

void UIScrollOnCenter::Update() {
    if (!lerpToCenter) return;
    RectTransform* c = content();
    if (!c) return;
    const float speed = std::clamp(moveSpeed, 0.0f, 1.0f);
    const Vector2 position = c->anchoredPosition();
    // Covers a share of what is left, so steps shrink: 400 away at speed 0.2 leaves 320, then 256.
    // The threshold below ends the approach by placing the content exactly on target.
    Vector2 next = position + (currentPagePosition - position) * speed;
    if (std::fabs(next.x - currentPagePosition.x) <= stopThreshold) {
        next = currentPagePosition;
        if (engine::ScrollRect* scroll = scrollRect()) scroll->StopMovement();
        lerpToCenter = false;
    }
    c->SetAnchoredPosition(next);
}

}  // namespace orv
