// Counts the quads the engine's text layout draws for a text with markup:
// one per visible character and per <quad> tag, none for blanks and for the
// tags the layout reads as markup (b, i, color, size and their ends). It
// mirrors the layout's tag rules without building its element list, so the
// rich text reader can measure links and pictures in one cheap pass; the
// fuzz target checks it against the layout's own reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv {

class QuadCounter {
public:
    // quadsBefore[k] = quads of the elements that start before offsets[k]
    // (offsets ascending, byte positions); returns the quads of the whole text.
    static int Count(std::string_view text, const std::size_t* offsets = nullptr, int* quadsBefore = nullptr,
                     std::size_t count = 0);
};

}  // namespace orv
