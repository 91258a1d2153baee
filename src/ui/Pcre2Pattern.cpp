/*
 * Compiles a pattern once and runs bounded searches with it. Find does the matching and sorts
 * PCRE2's return codes into four statuses; Matches and Count are built on it. The code, match data
 * and context belong to the object and are freed with it.
 */
#include "ui/Pcre2Pattern.h"

// Has to stand before the include: it makes the plain pcre2 names mean the 8-bit library, whose
// types the header declares.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace orv {

std::string_view Pcre2Pattern::Match::Group(std::string_view subject, std::size_t i) const {
    // Index 0 is the first capture group, not the whole match. An index out of range, an unset
    // group and a group that matched nothing all give an empty view.
    if (i >= groups.size() || groups[i].first == std::string_view::npos) return {};
    return subject.substr(groups[i].first, groups[i].second - groups[i].first);
}

Pcre2Pattern::Pcre2Pattern(std::string_view pattern, unsigned extraOptions, bool alternativeEscapes) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // ALT_BSUX: \uXXXX escapes, as the game's patterns write them.
    const std::uint32_t options = PCRE2_UTF | PCRE2_UCP | extraOptions | (alternativeEscapes ? PCRE2_ALT_BSUX : 0u);
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                          nullptr);
    // JIT when the library has it (it keeps the match limit; its own stack
    // limit stands in for the depth limit).
    if (code_) pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so there is room for every capture group.
    if (code_) data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    context_ = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
}

Pcre2Pattern::~Pcre2Pattern() {
    // These functions accept null, so an object whose pattern did not compile is destroyed the
    // same way.
    pcre2_match_data_free(data_);
    pcre2_code_free(code_);
    pcre2_match_context_free(context_);
}

Pcre2Pattern::Status Pcre2Pattern::Find(std::string_view subject, std::size_t from, Match& match,
                                        bool checkedUtf) const {
    // A start equal to the size is allowed, since an empty match can lie at the very end. On any
    // status but Found, match keeps its old contents.
    if (!code_ || from > subject.size()) return Status::Error;
    pcre2_match_data* data = data_;
    // Subjects that are not valid UTF-8 are matched byte-wise-safely: PCRE2
    // checks validity and refuses them, which counts as an error.
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from,
                               checkedUtf ? PCRE2_NO_UTF_CHECK : 0u, data,
                               context_);
    Status status = Status::Found;
    if (rc == PCRE2_ERROR_NOMATCH) {
        status = Status::NotFound;
    } else if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
               rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        status = Status::LimitHit;
    } else if (rc < 0) {
        status = Status::Error;
    } else {
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
        const std::uint32_t pairs = pcre2_get_ovector_count(data);
        match.begin = v[0];
        match.end = v[1];
        match.groups.clear();
        // Pair 0 is the whole match, so groups begin at pair 1. The count comes from the pattern,
        // so groups that took no part still get an entry and indices stay fixed.
        for (std::uint32_t i = 1; i < pairs; ++i) {
            if (v[2 * i] == PCRE2_UNSET)
                match.groups.emplace_back(std::string_view::npos, std::string_view::npos);
            else
                match.groups.emplace_back(v[2 * i], v[2 * i + 1]);
        }
    }
    return status;
}

bool Pcre2Pattern::Matches(std::string_view subject) const {
    Match m;
    return Find(subject, 0, m) == Status::Found;
}

std::optional<std::size_t> Pcre2Pattern::Count(std::string_view subject) const {
    std::size_t n = 0, at = 0;
    Match m;
    for (;;) {
        const Status s = Find(subject, at, m);
        if (s == Status::NotFound) return n;
        if (s != Status::Found) return std::nullopt;
        ++n;
        // Searching again from the same place would find the same empty match for ever. Pattern x*
        // on "ab" matches emptily at 0, 1 and 2 and counts 3; the return at the end keeps the
        // start from passing the size, which Find would answer with Error.
        if (m.end == m.begin) {
            // Step over one whole UTF-8 character after an empty match.
            if (m.end >= subject.size()) return n;
            // For a two-byte character at 0 this gives 1, and the loop moves on to 2, past the
            // continuation byte.
            at = m.end + 1;
            while (at < subject.size() && (static_cast<unsigned char>(subject[at]) & 0xC0) == 0x80) ++at;
        } else {
            at = m.end;
        }
    }
}

}  // namespace orv
