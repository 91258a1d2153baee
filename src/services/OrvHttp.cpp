/*
 * Sends GET and POST requests that block the caller until the answer is in, and returns its text.
 * Both go through Finish, which turns a network error, an HTTP error or another unsuccessful
 * result into a std::runtime_error.
 */
#include "services/OrvHttp.h"

#include <stdexcept>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"

namespace orv {

namespace {

std::string Finish(const std::shared_ptr<engine::WebRequest>& request) {
    engine::WebRequests::Default().SendBlocking(request);
    if (request->IsNetworkError() || request->IsHttpError() ||
        request->Result() != engine::WebRequestResult::Success)
        throw std::runtime_error("OrvHttp " + request->Error());
    return request->Text();
}

// Length of the UTF-8 sequence starting at s[i], 0 when it is not valid.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // Refuses a sequence cut off by the end of the text, which also keeps the loop below from
    // reading past it.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string OrvHttp::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        // One question mark stands for a whole valid sequence or for a single invalid byte: "a"
        // followed by a two-byte letter gives "a?". The output is never longer than the input, so
        // the reserve suffices.
        out += '?';
        const std::size_t n = SequenceLength(text, i);
        i += n ? n : 1;
    }
    return out;
}

std::string OrvHttp::Post(const std::string& url, std::string_view postData) {
    const std::string ascii = ToAscii(postData);
    return Finish(engine::WebRequest::Post(url, std::vector<std::uint8_t>(ascii.begin(), ascii.end()), "application/json"));
}

std::string OrvHttp::Get(const std::string& url) { return Finish(engine::WebRequest::Get(url)); }

}  // namespace orv
