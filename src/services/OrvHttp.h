// Blocking HTTP for the scripts, through the engine's web requests (its
// limits and certificate checks). Blocks the main thread until the answer
// is in; a transport or HTTP error throws std::runtime_error with the error
// text (the calling script sees it as a Lua error).
#pragma once

#include <string>
#include <string_view>

namespace orv {

struct OrvHttp {
    // POST of postData as ASCII ("?" for every other character), content
    // type "application/json"; the whole response body.
    static std::string Post(const std::string& url, std::string_view postData);
    static std::string Get(const std::string& url);
    // The ASCII form of a UTF-8 text: one "?" per non-ASCII character (and
    // per byte that is not valid UTF-8).
    static std::string ToAscii(std::string_view text);
};

}  // namespace orv
