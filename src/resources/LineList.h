// The text lists of the update server: lines split at line feeds (a final
// line feed leaves an empty last line, which counts), fields split at "|",
// fields compared after trimming white space (so a carriage return before
// the line feed does not matter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

std::vector<std::string_view> SplitLines(std::string_view text);
std::vector<std::string_view> SplitFields(std::string_view line);
// Without leading and trailing spaces, tabs, carriage returns, line feeds,
// vertical tabs and form feeds.
std::string_view Trim(std::string_view text);
// True for a line with nothing but white space (a lone carriage return of a
// CRLF list included).
bool IsBlankLine(std::string_view line);

// A size field of a list: a decimal 32-bit integer after trimming; throws
// std::invalid_argument otherwise (the routine ends, the scheduler logs it).
std::int32_t ParseListSize(std::string_view field, std::string_view line);

}  // namespace orv
