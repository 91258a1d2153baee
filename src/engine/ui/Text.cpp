/*
 * Builds a text mesh from a string, a font and layout settings. Setters mark the graphic dirty
 * when a value really changes, and OnPopulateMesh later gathers the settings and turns generated
 * vertices into quads. The font in use is the raw pointer font_, with fontOwner_ or fontAsset_
 * beside it to hold its source. While enabled, the text also listens to its font, so a rebuilt
 * font texture leads to a new mesh.
 */
#include "engine/ui/Text.h"

#include "engine/RectTransform.h"

namespace engine {

namespace {
// Reports whether the value changed, so that setting an equal value does not cause a rebuild.
template <typename T>
bool Assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

Text::Text() {
    fontOwner_ = Font::Default();
    font_ = fontOwner_.get();
}

// The font's listener captures this, so it must be gone before the object is.
Text::~Text() { Listen(false); }

void Text::SetText(std::string value) {
    if (text_ == value) return;
    text_ = std::move(value);
    SetVerticesDirty();
}

// The owner is stored after the raw overload has run, because that overload resets fontOwner_ on a
// change. For an equal font it returns early, and the text still takes ownership here.
void Text::SetFont(std::shared_ptr<Font> font) {
    Font* raw = font.get();
    SetFont(raw);
    fontOwner_ = std::move(font);
}

void Text::SetFontAsset(Ref<FontAsset> asset) {
    FontAsset* a = asset.Get();
    SetFont(a ? a->font() : Font::Default());
    // Stored last, since changing the font resets fontAsset_.
    fontAsset_ = asset;
}

void Text::SetFont(Font* font) {
    if (font_ == font) return;
    // Keeps the old font alive until its listener is removed.
    const std::shared_ptr<Font> old = std::move(fontOwner_);
    fontOwner_.reset();
    fontAsset_.Reset();
    const bool listening = listenedFont_ != nullptr;
    Listen(false);
    font_ = font;
    if (listening || isActiveAndEnabled()) Listen(true);
    SetAllDirty();
}

void Text::SetFontSize(int size) { if (Assign(fontSize_, size)) SetVerticesDirty(); }
void Text::SetFontStyle(FontStyle style) { if (Assign(fontStyle_, style)) SetVerticesDirty(); }
void Text::SetLineSpacing(float spacing) { if (Assign(lineSpacing_, spacing)) SetVerticesDirty(); }
void Text::SetSupportRichText(bool value) { if (Assign(richText_, value)) SetVerticesDirty(); }
void Text::SetAlignment(Alignment anchor) { if (Assign(alignment_, anchor)) SetVerticesDirty(); }
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) { if (Assign(horizontalOverflow_, mode)) SetVerticesDirty(); }
void Text::SetVerticalOverflow(VerticalWrapMode mode) { if (Assign(verticalOverflow_, mode)) SetVerticesDirty(); }
void Text::SetResizeTextForBestFit(bool value) { if (Assign(bestFit_, value)) SetVerticesDirty(); }
void Text::SetResizeTextMinSize(int size) { if (Assign(bestFitMin_, size)) SetVerticesDirty(); }
void Text::SetResizeTextMaxSize(int size) { if (Assign(bestFitMax_, size)) SetVerticesDirty(); }

TextureSource Text::mainTexture() const { return font_ ? TextureSource::Of(&font_->texture()) : TextureSource{}; }

// Keeps at most one listener. Removal goes through listenedFont_, not font_, so it reaches the
// font that was registered with even after font_ has changed.
void Text::Listen(bool on) {
    if (!on) {
        if (listenedFont_) listenedFont_->RemoveTextureRebuiltListener(listenerId_);
        listenedFont_ = nullptr;
        return;
    }
    if (listenedFont_ == font_ || !font_) return;
    Listen(false);
    listenedFont_ = font_;
    // A rebuilt texture can move glyphs, which makes the texture coordinates in the current mesh
    // stale.
    listenerId_ = font_->AddTextureRebuiltListener([this](Font&) { SetVerticesDirty(); });
}

void Text::OnEnable() {
    Listen(true);
    Graphic::OnEnable();
}

void Text::OnDisable() {
    Listen(false);
    Graphic::OnDisable();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.color = color();
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.generationExtents = extents;
    if (const RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    return s;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!font_ || !rt) return;
    if (!generator_.Populate(text_, GetGenerationSettings(rt->rect().size()))) return;
    const auto& verts = generator_.verts();
    // Four vertices form a quad of two triangles, so 12 vertices need 12 / 4 * 6 = 18 indices. The
    // loop below ignores an incomplete group at the end.
    vh.Reserve(verts.size(), verts.size() / 4 * 6);
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) vh.AddUIVertexQuad(&verts[i]);
}

// Measures with a separate generator, so a layout query does not disturb the vertices in
// generator_.
float Text::preferredWidth() {
    if (!font_) return 0;
    return layoutGenerator_.GetPreferredWidth(text_, GetGenerationSettings({0, 0}));
}

// Height is measured at the rectangle's current width, so the width must be settled first for the
// result to fit.
float Text::preferredHeight() {
    const RectTransform* rt = rectTransform();
    if (!font_ || !rt) return 0;
    return layoutGenerator_.GetPreferredHeight(text_, GetGenerationSettings({rt->rect().width, 0}));
}

}  // namespace engine
