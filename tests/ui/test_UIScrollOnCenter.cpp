// Pages over a horizontal recycling list: 400 px pages of four records,
// page dots and arrows, and page turns by real drags.
#include <gtest/gtest.h>

#include "ScrollListFixture.h"
#include "ui/UIScrollOnCenter.h"

namespace ui_tests {
namespace {

// Colour of the template dot. The dot of the current page must keep it, while the others get
// kOtherPageColor.
const engine::Color32 kDotColor{255, 200, 0, 255};

// Puts a page companion on the view of a horizontal list and drives both through list resets, page
// turns and drags. BuildPages makes the dots and arrows, stores in pagesSetup how to attach the
// companion, and then calls BuildListWith, which runs that function at the right moment. Tests
// then call Initialize, Reset and usually Glide before they look at positions.
class ScrollOnCenterTest : public ScrollListTest {
protected:
    void BuildPages() {
        dots = Element("Dots", 0, 0, 100, 10);
        auto* point = Element("Point", 0, 0, 10, 10, dots);
        point->AddComponent<engine::Image>()->SetColor(kDotColor.ToColor());
        arrows = Element("Arrows", 0, 0, 100, 10);
        // The companion is given just the parent and has to find the two arrows beneath it.
        Element("Image_Prev", 0, 0, 10, 10, arrows);
        Element("Image_Next", 90, 0, 10, 10, arrows);

        // The page companion sits on the view, which BuildList makes; give
        // the view its companion before the list looks for it.
        ListShape shape;
        // One page is one column as wide as the view. Rows of 70 in a height of 280 give 280 / 70
        // = 4 records per page.
        shape.viewSize = {400, 280};
        shape.spacing = {400, 70};
        shape.horizontal = true;
        shape.vertical = false;
        shape.contentAnchor = {0, 1};
        pagesSetup = [this](engine::GameObject* v) {
            pages = v->AddComponent<orv::UIScrollOnCenter>();
            pages->pagePoint = dots->rectTransform();
            pages->pageSwitch = arrows;
        };
        BuildListWith(shape);
    }
    // pagesSetup must be set before this call, since an empty std::function throws when it is
    // called. Inertia is off, so the content does not drift on after a drag and the glide alone
    // decides where it ends.
    void BuildListWith(const ListShape& shape) {
        calls.clear();
        view = Element("View", 0, 0, shape.viewSize.x, shape.viewSize.y);
        view->AddComponent<engine::Image>();
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        pagesSetup(view);
        auto* contentObject = engine::GameObject::Create("Content", true);
        contentObject->transform()->SetParent(view->transform(), false);
        content = contentObject->rectTransform();
        content->SetAnchorMin(shape.contentAnchor);
        content->SetAnchorMax(shape.contentAnchor);
        content->SetPivot(shape.contentAnchor);
        content->SetSizeDelta(shape.viewSize);
        // The item template has to be under the content before the list component is added and
        // used.
        auto* item = engine::GameObject::Create("ScrollItem", true);
        item->transform()->SetParent(content, false);
        list = contentObject->AddComponent<orv::UIScrollContent>();
        list->spacing = shape.spacing;
    }
    // Gives a page glide enough frames to finish; positions are compared after this.
    void Glide() { Frames(60); }
    float x() const { return content->anchoredPosition().x; }
    std::vector<bool> DotsShown() const {
        std::vector<bool> out;
        for (auto* dot : pages->pageDots()) out.push_back(dot->gameObject()->activeSelf());
        return out;
    }
    // Drags horizontally by dx in slow 10 px steps after the drag began.
    void DragBy(float dx) {
        BeginDrag({200, 100});
        const float sign = dx < 0 ? -1.0f : 1.0f;
        for (float moved = 0; std::fabs(moved) < std::fabs(dx);) {
            // Cuts the last step to what is left, so the sum ends exactly on dx: -25 would go -10,
            // -20, -25. A dx of 0 takes no step.
            moved += sign * std::fmin(10.0f, std::fabs(dx) - std::fabs(moved));
            DragTo({moved, 0});
        }
        // The last move changes the height alone, so the horizontal distance is still dx at the
        // release.
        MoveTo({dragAt.x + dx, dragAt.y + 12});
        EndDrag({dx, 0});
    }

    std::function<void(engine::GameObject*)> pagesSetup;
    engine::GameObject* dots = nullptr;
    engine::GameObject* arrows = nullptr;
    orv::UIScrollOnCenter* pages = nullptr;
};

// 25 records at 4 per page need 7 pages, the last with one record. Record 13 is on page 13 / 4 =
// 3, counted from 0, so the content ends at -3 * 400 = -1200.
TEST_F(ScrollOnCenterTest, ResetShowsThePageOfARecordWithDotsAndArrows) {
    BuildPages();
    ASSERT_EQ(list->scrollOnCenter(), pages);
    list->Initialize(25);
    ASSERT_EQ(list->verticalCount, 4);
    list->Reset(25, 13);
    EXPECT_EQ(pages->maxPage, 7);
    EXPECT_EQ(pages->currentPage, 3);
    Glide();
    EXPECT_FLOAT_EQ(x(), -1200);
    const auto dotImages = pages->pageDots();
    ASSERT_EQ(dotImages.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dotImages[static_cast<std::size_t>(i)]->color().ToColor32(),
                  i == 3 ? kDotColor : orv::UIScrollOnCenter::kOtherPageColor)
            << "dot " << i;
    EXPECT_TRUE(pages->prevArrow()->activeSelf());
    EXPECT_TRUE(pages->nextArrow()->activeSelf());

    pages->MoveToNext();
    pages->MoveToNext();
    pages->MoveToNext();  // clamped at the last page
    // From page 3 three turns lead to page 6, the last of the seven, where the next arrow hides
    // and the content ends at -2400.
    EXPECT_EQ(pages->currentPage, 6);
    EXPECT_FALSE(pages->nextArrow()->activeSelf());
    Glide();
    EXPECT_FLOAT_EQ(x(), -2400);
}

// A quarter of the 400 px page is 100 px, so 120 turns the page and 80 does not, in both
// directions.
TEST_F(ScrollOnCenterTest, DragTurnsThePageOnlyPastAQuarter) {
    struct Case {
        const char* name;
        int fromPage;
        float by;
        int toPage;
    };
    const Case cases[] = {
        {"30 % left turns to the next page", 0, -120, 1},
        {"20 % left glides back", 0, -80, 0},
        {"30 % right turns to the previous page", 2, 120, 1},
        {"20 % right glides back", 2, 80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BuildPages();
        list->Initialize(25);
        // Four records per page, so page 2 starts at record 8.
        list->Reset(25, c.fromPage * 4);
        // The drag has to start from a resting page, or the rest of the glide would mix with its
        // distance.
        Glide();
        DragBy(c.by);
        EXPECT_EQ(pages->currentPage, c.toPage);
        // The glide starts after each release, also when the page stays the same, because the
        // content still has to return to its page.
        EXPECT_TRUE(pages->lerpToCenter);
        Glide();
        EXPECT_FALSE(pages->lerpToCenter);
        EXPECT_FLOAT_EQ(x(), -400.0f * static_cast<float>(c.toPage));
        TearDown();
    }
}

// Three records fit on one page. The flag decides about the dots alone; both arrows are hidden in
// either case, as there is no page to turn to.
TEST_F(ScrollOnCenterTest, SinglePageHidesTheDotsWhenAsked) {
    for (bool closeOnOnePage : {false, true}) {
        SCOPED_TRACE(closeOnOnePage);
        SetUp();
        BuildPages();
        // Set before Initialize and Reset, which bring the page display up to date.
        pages->OnePageClosePoint = closeOnOnePage;
        list->Initialize(3);
        list->Reset(3);
        EXPECT_EQ(pages->maxPage, 1);
        EXPECT_EQ(dots->activeSelf(), !closeOnOnePage);
        EXPECT_FALSE(pages->prevArrow()->activeSelf());
        EXPECT_FALSE(pages->nextArrow()->activeSelf());
        TearDown();
    }
}

// 25 records make seven dots and 9 records need three pages. All seven dots remain in the list and
// the last four are inactive, so code that walks pageDots() must not take its size for the page
// count.
TEST_F(ScrollOnCenterTest, DotsAreNeverRemovedOnlyHidden) {
    BuildPages();
    list->Initialize(25);
    list->Reset(25);
    list->Reset(9);
    EXPECT_EQ(pages->maxPage, 3);
    EXPECT_EQ(DotsShown(), (std::vector<bool>{true, true, true, false, false, false, false}));
}

}  // namespace
}  // namespace ui_tests
