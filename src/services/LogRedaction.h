// Texts that carry tokens, keys or signatures are never written to the log
// or shown in the clear: these helpers give the loggable form.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Written in place of a secret.
inline constexpr std::string_view kHiddenText = "<hidden>";

// The JSON text with the value of every secret-bearing key ("inmd",
// "appKey", tokens, signatures, keys, passwords; at any depth) replaced by
// kHiddenText. A text that is not JSON gives kHiddenText as a whole.
std::string RedactedJson(std::string_view json);

}  // namespace orv
