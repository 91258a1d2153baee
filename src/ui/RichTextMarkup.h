// The game's markup on top of the engine's text tags: link tags
// <url=target>shown text</url>, replaced by their shown text, and picture
// tags <quad a=atlas s=sprite size=w h=h c=frames o=offset />, which stay
// in the text for the layout to reserve a quad. Both are found with the
// widget's two patterns; each link and picture is tied to the mesh vertex of
// its first glyph or placeholder quad by counting the quads the engine's
// layout draws before it (4 vertices per visible character and per picture).
//
// Hostile text (chat, names) is safe: the patterns run under PCRE2's match
// and depth limits and links are searched once from left to right; when a
// limit is hit the text is kept as it is (no links, no pictures) and
// limitHit tells the caller.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace orv {

struct UrlInfo {
    int index = 0;
    int startIndex = 0;  // first vertex of the link's first glyph
    int endIndex = 0;    // last vertex of its last glyph
    std::string urlText;
    std::string showText;
    std::vector<engine::Rect> rects;  // local coordinates, one per line it covers
};

struct RichImageInfo {
    int vertexIndex = 0;  // first vertex of the placeholder quad
    std::string atlasName;
    std::string spriteName;
    float width = 0, height = 0;
    int count = 0;
    float offSetY = 0;
    engine::Vector3 leftTopVertex, rightBottomVertex;
};

struct RichTextParse {
    std::string text;  // link tags replaced by their shown text
    std::vector<UrlInfo> urls;
    std::vector<RichImageInfo> images;
    bool limitHit = false;
    // Set when a picture tag's numbers do not convert; images holds the
    // pictures before it.
    std::optional<std::string> error;
};

class RichTextMarkup {
public:
    static constexpr const char* REGEX_IMAGE =
        "<quad a=(.+?) s=(.+?) size=(\\d*\\.?\\d+%?) h=(\\d*\\.?\\d+%?) c=(\\d*\\.?\\d+%?) o=(\\d*\\.?\\d+%?) />";
    static constexpr const char* REGEX_URL = "<url=(.+?)>(.*?)</url>";

    static RichTextParse Parse(std::string value);
    // Quads the engine's layout draws for this text (characters that are not
    // blank, and picture tags); markup tags draw none.
    static int QuadCount(std::string_view text);
    // The same, counted on the layout's own element list (slower; the fuzz
    // target holds the two equal).
    static int QuadCountByLayout(std::string_view text);
};

// Replaces the first occurrence of oldValue (the text unchanged when there is none).
std::string ReplaceOnce(const std::string& s, const std::string& oldValue, const std::string& newValue);

}  // namespace orv
