#include "engine/ComponentTypes_lua.h"
#include "engine/assets/Resources.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/Debug.h"
#include "luabind/State.h"

namespace engine {

void RegisterText(luabind::State& lua) {
    /// @lua FontStyle.Normal/Bold/Italic/BoldAndItalic -- enumeration
    lua.Enum<FontStyle>("FontStyle")
        .Value("Normal", FontStyle::Normal).Value("Bold", FontStyle::Bold)
        .Value("Italic", FontStyle::Italic).Value("BoldAndItalic", FontStyle::BoldAndItalic);
    /// @lua Alignment.TopLeft ... Alignment.BottomRight -- enumeration (also the layout groups' childAlignment)
    lua.Enum<Alignment>("Alignment")
        .Value("TopLeft", Alignment::TopLeft).Value("TopCenter", Alignment::TopCenter)
        .Value("TopRight", Alignment::TopRight).Value("CenterLeft", Alignment::CenterLeft)
        .Value("Center", Alignment::Center).Value("CenterRight", Alignment::CenterRight)
        .Value("BottomLeft", Alignment::BottomLeft).Value("BottomCenter", Alignment::BottomCenter)
        .Value("BottomRight", Alignment::BottomRight);
    /// @lua HorizontalWrapMode.Wrap/Overflow, VerticalWrapMode.Truncate/Overflow -- enumerations
    lua.Enum<HorizontalWrapMode>("HorizontalWrapMode")
        .Value("Wrap", HorizontalWrapMode::Wrap).Value("Overflow", HorizontalWrapMode::Overflow);
    lua.Enum<VerticalWrapMode>("VerticalWrapMode")
        .Value("Truncate", VerticalWrapMode::Truncate).Value("Overflow", VerticalWrapMode::Overflow);

    lua.Class<Font>("Font")
        /// @lua Font.Default() -> Font|nil -- the default chain every new text uses
        .Static("Default", [] { return Font::Default(); })
        /// @lua Font.FromFile(path) -> Font -- that face first, the default chain behind it; a missing or unreadable file gives the default font (with a warning)
        .Static("FromFile", [](const std::string& path) { return Font::FromFile(path); })
        /// @lua Font.FromBytes(bytes, name) -> Font -- a face from font file bytes (a Lua string), as FromFile
        .Static("FromBytes",
                [](const std::vector<std::uint8_t>& bytes, const std::string& name) { return Font::FromBytes(bytes, name); })
        /// @lua Font.FromResource(name) -> Font -- a ".ttf"/".otf" of the built-in resources ("fonts/Title"); the default font when there is none
        .Static("FromResource",
                [](const std::string& name) -> std::shared_ptr<Font> {
                    if (auto* a = dynamic_cast<FontAsset*>(Resources::Load(name, AssetKind::Font))) return a->font();
                    Debug::LogWarning("Font resource \"" + name + "\" not found; the default font is used");
                    return Font::Default();
                })
        /// @lua Font.faceCount -- number of faces in its chain, read-only
        .ReadOnly("faceCount", [](const Font& f) { return static_cast<int>(f.faceCount()); })
        /// @lua Font:HasCharacter(codePoint) -> boolean
        .Method("HasCharacter", [](const Font& f, double cp) { return f.HasCharacter(static_cast<char32_t>(cp)); });
    lua.Class<FontAsset>("FontAsset")
        .Inherits<Object>()
        /// @lua FontAsset.font -- Font, read-only (a font asset of a bundle or the built-in resources)
        .ReadOnly("font", [](const FontAsset& a) { return a.font(); });

    lua.Class<Text>("Text")
        .Inherits<Graphic>()
        /// @lua Text.font -- Font|nil, read and write; a FontAsset may be assigned too; nil goes back to the default font
        .Property(
            "font",
            [](const Text& t) -> std::shared_ptr<Font> {
                if (t.sharedFont()) return t.sharedFont();
                return t.font() ? std::shared_ptr<Font>(std::shared_ptr<Font>(), t.font()) : nullptr;
            },
            [](Text& t, const luabind::Value& v) {
                if (v.IsNil()) return t.SetFont(Font::Default());
                FontAsset* asset = nullptr;
                try {
                    asset = v.As<FontAsset*>();
                } catch (const luabind::Error&) {
                }
                if (asset) return t.SetFontAsset(Ref<FontAsset>(asset));
                t.SetFont(v.As<std::shared_ptr<Font>>());
            })
        /// @lua Text.text -- text, read and write
        .Property("text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.SetText(std::move(s)); })
        /// @lua Text.fontSize -- number; Text.fontStyle -- FontStyle; Text.lineSpacing -- number; read and write
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        /// @lua Text.supportRichText -- boolean; Text.alignment -- Alignment; read and write
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        /// @lua Text.horizontalOverflow -- HorizontalWrapMode; Text.verticalOverflow -- VerticalWrapMode
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        /// @lua Text.resizeTextForBestFit -- boolean; resizeTextMinSize, resizeTextMaxSize -- numbers
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::SetResizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::SetResizeTextMaxSize)
        /// @lua Text.preferredWidth, Text.preferredHeight -- numbers, read-only (0 without a font)
        .ReadOnly("preferredWidth", [](const Text& t) { return const_cast<Text&>(t).preferredWidth(); })
        .ReadOnly("preferredHeight", [](const Text& t) { return const_cast<Text&>(t).preferredHeight(); });
    luatypes::Add<Text>("Text");
}

}  // namespace engine
