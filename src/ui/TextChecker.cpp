#include "ui/TextChecker.h"

#include <map>
#include <memory>

#include "ui/Pcre2Pattern.h"

namespace orv {
namespace {

// Patterns compiled once each (scripts pass the same few constants).
const Pcre2Pattern& Compiled(std::string_view pattern) {
    static std::map<std::string, std::unique_ptr<Pcre2Pattern>, std::less<>> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        if (cache.size() > 256) cache.clear();  // scripts building patterns on the fly must not grow this for ever
        it = cache.emplace(std::string(pattern), std::make_unique<Pcre2Pattern>(pattern, 0, true)).first;
    }
    return *it->second;
}

}  // namespace

int TextChecker::GetLength(std::string_view text) {
    int units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}

int TextChecker::DisplayLength(std::string_view text) {
    const auto wide = Compiled(FullWidth).Count(text);
    return GetLength(text) + static_cast<int>(wide.value_or(0));
}

bool TextChecker::Check(std::string_view input, std::string_view pattern, int minLength, int maxLength) {
    const int length = DisplayLength(input);
    if (minLength > 0 && length < minLength) return false;
    if (maxLength > 0 && length > maxLength) return false;
    const Pcre2Pattern& compiled = Compiled(pattern);
    return compiled.ok() && compiled.Matches(input);
}

}  // namespace orv
