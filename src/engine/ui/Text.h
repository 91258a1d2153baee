// A text widget: lays its string out in its rectangle with the text layout
// (TextGenerator) and draws the glyph quads from the font's atlas. One quad
// (top-left, top-right, bottom-right, bottom-left) per visible character and
// per <quad/> tag; none for spaces, line breaks and markup.
//
// A new text uses the engine's default font (Font::Default). A font given
// as a plain pointer is not owned and must outlive the widget (or be
// replaced first); one given as a shared pointer or through a font asset is
// kept alive by the text. When the font's atlas grows or is rebuilt, the
// text rebuilds its mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/text/Font.h"
#include "engine/text/FontAsset.h"
#include "engine/text/TextGenerationSettings.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    Text();
    ~Text() override;

    const std::string& text() const { return text_; }
    virtual void SetText(std::string value);

    Font* font() const { return font_; }
    void SetFont(Font* font);
    void SetFont(std::shared_ptr<Font> font);
    // The shared font in use (empty for a plain-pointer font).
    const std::shared_ptr<Font>& sharedFont() const { return fontOwner_; }
    // The asset the font came from, when it came from one (prefab field "font").
    Ref<FontAsset> fontAsset() const { return fontAsset_; }
    void SetFontAsset(Ref<FontAsset> asset);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool value);
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment anchor);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return bestFitMin_; }
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMinSize(int size);
    void SetResizeTextMaxSize(int size);

    // Layout settings for a rectangle of the given size (the widget's own
    // size, pivot, font and options).
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The generator of the last mesh build (lines, characters, best-fit size).
    const TextGenerator& cachedTextGenerator() const { return generator_; }
    // Size the text wants: widest line unwrapped, and the height of all lines
    // wrapped to the current width.
    float preferredWidth();
    float preferredHeight();

    TextureSource mainTexture() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Listen(bool on);

    std::string text_;
    Font* font_ = nullptr;
    std::shared_ptr<Font> fontOwner_;
    Ref<FontAsset> fontAsset_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    Alignment alignment_ = Alignment::TopLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10, bestFitMax_ = 40;
    TextGenerator generator_;
    TextGenerator layoutGenerator_;
    int listenerId_ = 0;
    Font* listenedFont_ = nullptr;
};

}  // namespace engine
