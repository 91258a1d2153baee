/*
 * Turns marked-up text into engine text with clickable links and inline pictures. SetText parses
 * the markup and stores the link and picture records. OnPopulateMesh then reads the laid-out
 * vertices to fill in each record's position and appends the underlines. PlacePictures moves child
 * widgets onto the recorded corners, run by a callback after the rebuild pass or, failing that, by
 * Update, with isDirty telling whether the work is still due. Clicks and hit tests read the link
 * rectangles, which exist only once a mesh has been built.
 */
#include "ui/UIText.h"

#include <algorithm>
#include <optional>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectMath.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/VertexHelper.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "ui/UIGifImage.h"

namespace orv {
namespace {

// One handler shared by all texts, created on first use so that static initialisation order does
// not matter. It stays empty until SetLinkClickHandler is called.
UIText::LinkClickHandler& ClickHandler() {
    static UIText::LinkClickHandler handler;
    return handler;
}

const engine::Camera* UICamera() {
    engine::GameObject* tagged = engine::GameObject::FindWithTag("UICamera");
    return tagged ? tagged->GetComponent<engine::Camera>() : nullptr;
}

// Left and bottom edges count as inside, right and top edges do not: with x 10 and width 20, 10
// hits and 30 misses. A box of zero width or height contains no point.
bool Contains(const engine::Rect& r, engine::Vector2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

void UIText::SetLinkClickHandler(LinkClickHandler handler) { ClickHandler() = std::move(handler); }

void UIText::Awake() {
    // If SetText already ran, the stored text is processed output and must not be parsed again.
    isDirty = false;
    // An authored text that did not come through SetText goes through the
    // markup now.
    if (processed_) return;
    std::string authored = engine::Text::text();
    // The qualified call bypasses the override, so processed_ stays false and the SetText below
    // does the parsing.
    engine::Text::SetText(std::string());
    SetText(std::move(authored));
}

void UIText::SetText(std::string value) {
    // The comparison is with the processed text, so a string whose markup gets rewritten does not
    // match and is parsed again each time it is set.
    if (value == engine::Text::text() && processed_) return;
    processed_ = true;
    RichTextParse parsed = RichTextMarkup::Parse(std::move(value));
    if (parsed.limitHit && !warnedLimit_) {
        warnedLimit_ = true;
        engine::Debug::LogWarning("UIText " + (gameObject() ? gameObject()->name() : std::string()) +
                                  ": markup too complex to read; shown as plain text");
    }
    urlInfos = std::move(parsed.urls);
    engine::Text::SetText(std::move(parsed.text));
    imageInfos = std::move(parsed.images);
    isDirty = false;  // a placement still pending belonged to the old text; the rebuild brings the new one
    // Asks for a rebuild even when the shown characters are unchanged and only link targets or
    // pictures differ.
    SetVerticesDirty();
    // Thrown last, when the records are stored and the rebuild is requested.
    if (parsed.error) throw std::runtime_error(*parsed.error);
}

// The "*" glyph's texture point, which the underlines are drawn with.
engine::Vector2 UIText::UnderlineUv() {
    engine::Vector2 uv{0, 0};
    if (engine::Font* f = font()) {
        engine::CharacterInfo info;
        // A dynamic font puts a glyph in its texture on request, so this comes before the lookup,
        // with the same size and style.
        f->RequestCharactersInTexture("*", fontSize(), fontStyle());
        if (f->GetCharacterInfo(U'*', info, fontSize(), fontStyle())) {
            // The mean of the four corners is the glyph's centre whichever way it is turned in the
            // texture: corner x values 0.2, 0.4, 0.4 and 0.2 give 0.3.
            uv = {(info.uvBottomLeft.x + info.uvBottomRight.x + info.uvTopRight.x + info.uvTopLeft.x) / 4,
                  (info.uvBottomLeft.y + info.uvBottomRight.y + info.uvTopRight.y + info.uvTopLeft.y) / 4};
        }
    }
    return uv;
}

void UIText::AddUnderline(engine::VertexHelper& vh, const engine::Rect& box, engine::Color32 colour,
                          engine::Vector2 uv) {
    // The bar hangs below the box and is a tenth of its height: bottom 20 and height 30 give a bar
    // from 20 down to 17. All four corners share one texture point, so the bar has an even colour.
    const float left = box.x, bottom = box.y, w = box.width, h = box.height;
    std::array<engine::UIVertex, 4> quad{
        engine::UIVertex{{left, bottom, 0}, colour, uv},
        engine::UIVertex{{left + w, bottom, 0}, colour, uv},
        engine::UIVertex{{left + w, bottom - 0.1f * h, 0}, colour, uv},
        engine::UIVertex{{left, bottom - 0.1f * h, 0}, colour, uv},
    };
    vh.AddUIVertexQuad(quad);
}

void UIText::OnPopulateMesh(engine::VertexHelper& vh) {
    engine::Text::OnPopulateMesh(vh);
    isDirty = true;
    QueuePlacement();
    // Taken before underlines are appended, so the loops below see text vertices only.
    const int count = vh.currentVertCount();
    engine::UIVertex vertex;
    // Looked up once per rebuild, and only for a text with a link drawn.
    std::optional<engine::Vector2> uv;
    const auto underlineUv = [&] {
        if (!uv) uv = UnderlineUv();
        return *uv;
    };
    for (UrlInfo& url : urlInfos) {
        // The same records are measured again at each rebuild. A link that starts beyond the
        // generated vertices keeps no rectangle and cannot be clicked.
        url.rects.clear();
        if (url.startIndex >= count) continue;
        vh.PopulateUIVertex(vertex, url.startIndex);
        float minX = vertex.position.x, maxX = minX, minY = vertex.position.y, maxY = minY;
        engine::Color32 underline{0, 0, 0, 0};
        float glyphLeft = minX;  // top-left x of the glyph read last
        for (int i = url.startIndex; i < url.endIndex && i < count; ++i) {
            // Tests the vertex read before this step and keeps the most opaque colour so far, also
            // across line breaks.
            if (vertex.color.a > underline.a) underline = vertex.color;
            vh.PopulateUIVertex(vertex, i);
            const float x = vertex.position.x, y = vertex.position.y;
            // A glyph that starts left of the previous one begins a new line
            // (also when the link began at the start of its first line).
            const bool glyphStart = (i - url.startIndex) % 4 == 0;
            // For a link starting mid-line at x 200, a glyph at 0 falls below minX. For one
            // starting at 0 with glyphs at 0, 10 and 20, the next line's 0 is not below minX but
            // is left of 20.
            const bool wrapped = x < minX || (glyphStart && x < glyphLeft);
            if (glyphStart) glyphLeft = x;
            if (wrapped) {
                // Wrapped onto a new line.
                const engine::Rect box{minX, minY, maxX - minX, maxY - minY};
                url.rects.push_back(box);
                AddUnderline(vh, box, underline, underlineUv());
                minX = maxX = x;
                minY = maxY = y;
            } else {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // The loop stores a line only when the next begins, so the last line, or the only one, is
        // closed here.
        const engine::Rect box{minX, minY, maxX - minX, maxY - minY};
        url.rects.push_back(box);
        AddUnderline(vh, box, underline, underlineUv());
    }
    for (RichImageInfo& image : imageInfos) {
        if (image.vertexIndex + 3 >= count) continue;
        engine::UIVertex topLeft, bottomRight;
        vh.PopulateUIVertex(topLeft, image.vertexIndex);
        vh.PopulateUIVertex(bottomRight, image.vertexIndex + 2);
        // Four equal corners enclose no area, so the placeholder draws nothing while later vertex
        // indices stay valid. The links were measured first, so a picture inside a link still
        // counts with its full size.
        for (int k = 1; k <= 3; ++k) vh.SetUIVertex(topLeft, image.vertexIndex + k);
        image.leftTopVertex = topLeft.position;
        image.rightBottomVertex = bottomRight.position;
    }
}

// Pictures are placed right after the rebuild pass that laid out their
// text, so the frame that draws a text draws its pictures where it put them
// (a line added during the frame's updates moves them at once). A rebuild
// outside the frame loop leaves them to the next update.
void UIText::QueuePlacement() {
    // Several rebuilds before the callback runs share one placement.
    if (placementQueued_) return;
    engine::UISystem* ui = engine::UISystem::TryGet();
    if (!ui) return;
    placementQueued_ = true;
    ui->AfterRebuildPass([self = engine::Ref<UIText>(this)] {
        UIText* text = self.Get();
        if (!text) return;
        // Cleared before the checks, so a later rebuild can queue again. An inactive text keeps
        // isDirty and is placed by a later Update.
        text->placementQueued_ = false;
        if (!text->isDirty || !text->isActiveAndEnabled()) return;
        text->isDirty = false;
        text->PlacePictures();
    });
}

void UIText::Update() {
    if (!isDirty) return;
    isDirty = false;
    PlacePictures();
}

void UIText::PlacePictures() {
    engine::GameObject* self = gameObject();
    if (!self) return;
    // Collected afresh from the direct children, so pictures made earlier are reused. Surplus ones
    // are disabled, not destroyed: five children and two pictures leave the last three off.
    imagePool.clear();
    for (UIGifImage* gif : self->GetComponentsInChildren<UIGifImage>(true))
        if (gif->gameObject()->transform()->parent() == self->transform()) imagePool.emplace_back(gif);
    while (imagePool.size() < imageInfos.size()) {
        engine::GameObject* child = engine::GameObject::Create("Image", true);
        child->transform()->SetParent(self->transform(), false);
        child->transform()->SetLocalPosition({0, 0, 0});
        child->transform()->SetLocalRotation(engine::Quaternion::identity());
        child->transform()->SetLocalScale({1, 1, 1});
        imagePool.emplace_back(child->AddComponent<UIGifImage>());
    }
    for (std::size_t k = 0; k < imagePool.size(); ++k) {
        UIGifImage* gif = imagePool[k].Get();
        if (!gif) continue;
        const bool used = k < imageInfos.size();
        gif->SetEnabled(used);
        if (engine::Image* image = gif->image()) {
            image->SetEnabled(used);
            // Keeps the picture from taking clicks meant for the text under it.
            image->SetRaycastTarget(false);
        }
    }
    // Vertex positions are measured from the text's pivot, so anchoring the children there gives
    // both the same origin.
    const engine::Vector2 pivot = rectTransform() ? rectTransform()->pivot() : engine::Vector2{0.5f, 0.5f};
    for (std::size_t k = 0; k < imageInfos.size() && k < imagePool.size(); ++k) {
        UIGifImage* gif = imagePool[k].Get();
        if (!gif) continue;
        const RichImageInfo& info = imageInfos[k];
        engine::Image* image = gif->image();
        if (!image) continue;
        if (!image->sprite() || image->sprite()->name() != info.spriteName)
            gif->SetSprite(info.atlasName, info.spriteName, info.count);
        image->SetColor(engine::Color::white());
        engine::RectTransform* rt = image->rectTransform();
        if (!rt) continue;
        rt->SetSizeDelta({info.width, info.height});
        rt->SetAnchorMin(pivot);
        rt->SetAnchorMax(pivot);
        // Half the size leads from the corner to the middle: left 100 and width 40 give x 120;
        // bottom -30, height 20 and offSetY 4 give y -24.
        rt->SetAnchoredPosition(
            {info.leftTopVertex.x + info.width / 2, info.rightBottomVertex.y + info.height / 2 - info.offSetY});
    }
}

bool UIText::InsideLink(engine::Vector2 local) const {
    for (const UrlInfo& url : urlInfos)
        for (const engine::Rect& r : url.rects)
            if (Contains(r, local)) return true;
    return false;
}

// Converts the click with the tagged UI camera, then reports the original screen position to the
// handler. Before the first mesh there are no rectangles, so nothing is called.
void UIText::OnPointerClick(engine::PointerEventInfo& eventData) {
    if (urlInfos.empty() || !rectTransform()) return;
    engine::Vector2 local;
    if (!engine::RectMath::ScreenToLocalPoint(*rectTransform(), eventData.position, UICamera(), local)) return;
    for (const UrlInfo& url : urlInfos)
        for (const engine::Rect& r : url.rects)
            if (Contains(r, local) && ClickHandler()) ClickHandler()(url.urlText, eventData.position);
}

bool UIText::AcceptsHit(engine::Vector2 screenPoint, const engine::Camera* camera) {
    // Without the filter the whole widget takes hits; with it, a text without links takes none.
    if (!raycastFilter) return true;
    if (urlInfos.empty() || !rectTransform()) return false;
    engine::Vector2 local;
    if (!engine::RectMath::ScreenToLocalPoint(*rectTransform(), screenPoint, camera, local)) return false;
    return InsideLink(local);
}

}  // namespace orv
