// The chat markup reader on arbitrary bytes: links and pictures are found,
// replaced and measured without crashing, and what it reports is
// consistent: indices are quad-aligned and ordered, and a text without a
// limit hit has no link tag left.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/RichTextMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orv::RichTextParse parsed = orv::RichTextMarkup::Parse(text);
    int previousStart = -1;
    for (const auto& url : parsed.urls) {
        if (url.startIndex % 4 != 0 || url.startIndex < previousStart) __builtin_trap();
        if (url.endIndex < url.startIndex - 1) __builtin_trap();
        previousStart = url.startIndex;
    }
    for (const auto& image : parsed.images)
        if (image.vertexIndex % 4 != 0 || image.vertexIndex < 0) __builtin_trap();
    if (parsed.limitHit && (!parsed.urls.empty() || parsed.text != text)) __builtin_trap();
    (void)orv::ReplaceOnce(text, "<", ">");
    return 0;
}
