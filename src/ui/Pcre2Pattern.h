// One compiled PCRE2 pattern (UTF mode, Unicode properties) with bounded
// matching: every match runs under a match and a depth limit, so hostile
// subjects (chat, player names) cannot make a search run away. A search that
// hits a limit reports it instead of a result. Searches reuse one match
// buffer, so one pattern serves one thread at a time (the main thread).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_context_8;
struct pcre2_real_match_data_8;

namespace orv {

class Pcre2Pattern {
public:
    struct Match {
        std::size_t begin = 0, end = 0;                               // byte offsets of the whole match
        std::vector<std::pair<std::size_t, std::size_t>> groups;      // byte ranges; npos when unset
        std::string_view Group(std::string_view subject, std::size_t i) const;
    };
    enum class Status { Found, NotFound, LimitHit, Error };

    // extraOptions: PCRE2 compile options added to UTF | UCP (for example
    // PCRE2_DOTALL). An invalid pattern leaves the object unusable (ok() false).
    explicit Pcre2Pattern(std::string_view pattern, unsigned extraOptions = 0, bool alternativeEscapes = false);
    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

    bool ok() const { return code_ != nullptr; }
    // The first match at or after `from`. PCRE2 checks the subject is valid
    // UTF-8 (an invalid one is an error) unless the caller says it already
    // was (checkedUtf: a subject an earlier Find accepted, or one made from
    // such pieces cut at character boundaries; `from` must be one too).
    Status Find(std::string_view subject, std::size_t from, Match& match, bool checkedUtf = false) const;
    // Whether the pattern matches anywhere (false also when a limit is hit).
    bool Matches(std::string_view subject) const;
    // Number of matches (stops at the first limit hit; nullopt then).
    std::optional<std::size_t> Count(std::string_view subject) const;

    static constexpr std::uint32_t kMatchLimit = 1'000'000;
    static constexpr std::uint32_t kDepthLimit = 10'000;

private:
    pcre2_real_code_8* code_ = nullptr;
    pcre2_real_match_context_8* context_ = nullptr;
    pcre2_real_match_data_8* data_ = nullptr;  // reused by every search: one thread at a time
};

}  // namespace orv
