/*
 * Cuts list text into lines and fields, trims them and reads sizes. The pieces are views into the
 * caller's text, not copies, so that text must outlive them.
 */
#include "resources/LineList.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace orv {

namespace {
constexpr std::string_view kSpace = " \t\r\n\v\f";

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // The rest after the last separator is added even when empty, so the result has at
            // least one part and callers may read fields[0] unchecked. "a||b" gives "a", "" and
            // "b".
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) { return Split(text, '\n'); }
std::vector<std::string_view> SplitFields(std::string_view line) { return Split(line, '|'); }

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

std::int32_t ParseListSize(std::string_view field, std::string_view line) {
    std::string_view text = Trim(field);
    const std::string shown(text);
    // std::from_chars takes no plus sign, so one is dropped first: "+12" reads as 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The stop check rejects trailing characters, as in "12x"; a value beyond 32 bits, such as
    // 3000000000, sets error.
    if (text.empty() || error != std::errc() || stop != end)
        throw std::invalid_argument("list size \"" + shown + "\" is not an integer in line \"" + std::string(line) +
                                    "\"");
    return value;
}

}  // namespace orv
