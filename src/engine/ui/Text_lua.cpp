#include "engine/ComponentTypes_lua.h"
#include "engine/ui/Text.h"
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

    lua.Class<Text>("Text")
        .Inherits<Graphic>()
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
