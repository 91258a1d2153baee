// UTF-8 decoding for texts from scripts, packs and the network.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[pos] and advances pos past it. Malformed
// input (stray continuation bytes, truncated or overlong sequences,
// surrogates, values past U+10FFFF) yields U+FFFD and consumes one byte, so
// decoding always progresses and never reads past the end.
char32_t Next(std::string_view text, std::size_t& pos);

}  // namespace engine::utf8
