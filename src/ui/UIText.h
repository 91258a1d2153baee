// A text widget that understands the game's link and picture tags on top of
// the engine's text tags. Links get one rectangle per line they cover, an
// underline in their colour drawn with the "*" glyph's texture, and clicks
// inside them call the script function "TextParse.OnClickUrl"(target,
// screen position). Pictures: the layout's placeholder quad for each picture
// tag is collapsed and a UIGifImage child is placed over it after the mesh
// was built, before that frame is drawn. With raycastFilter on, only link rectangles take hits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/HitFilter.h"
#include "engine/ui/Text.h"
#include "ui/RichTextMarkup.h"

namespace orv {

class UIGifImage;

class UIText : public engine::Text, public engine::PointerClickReceiver, public engine::HitFilter {
public:
    // Called for a click on a link: (target, screen position). Installed by
    // the Lua binding; nothing happens without one.
    using LinkClickHandler = std::function<void(const std::string& urlText, engine::Vector2 screenPosition)>;
    static void SetLinkClickHandler(LinkClickHandler handler);

    bool raycastFilter = false;
    bool isDirty = false;
    std::vector<engine::Ref<UIGifImage>> imagePool;
    std::vector<UrlInfo> urlInfos;
    std::vector<RichImageInfo> imageInfos;

    // The processed text is the engine text's own. Same processed text: nothing. Otherwise links are replaced by their
    // shown text and measured, the result goes to the layout, pictures are
    // listed. A picture tag with numbers that do not convert throws after
    // the text was set (the pictures before it are kept).
    void SetText(std::string value) override;

    void OnPointerClick(engine::PointerEventInfo& eventData) override;
    bool AcceptsHit(engine::Vector2 screenPoint, const engine::Camera* camera) override;
    // The link rectangle test in local coordinates.
    bool InsideLink(engine::Vector2 local) const;

protected:
    void Awake() override;
    void Update() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    engine::Vector2 UnderlineUv();
    void AddUnderline(engine::VertexHelper& vh, const engine::Rect& box, engine::Color32 colour, engine::Vector2 uv);
    void PlacePictures();
    void QueuePlacement();

    bool warnedLimit_ = false;
    bool processed_ = false;  // the current text went through the markup
    bool placementQueued_ = false;
};

}  // namespace orv
