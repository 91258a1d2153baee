// Input checks for names, accounts and chat: a pattern and a display length
// in which every character outside Latin-1 and the Thai block counts twice.
#pragma once

#include <string>
#include <string_view>

namespace orv {

class TextChecker {
public:
    static constexpr const char* AlphaNumeric = "^[a-zA-Z0-9]*$";
    static constexpr const char* Alphabetic = "^[a-zA-Z]*$";
    static constexpr const char* Digits = "^[0-9]*$";
    static constexpr const char* Emails = "^([a-zA-Z0-9._%-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,4})*$";
    static constexpr const char* IPAddress =
        "^((?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?))*$";
    static constexpr const char* Chinese = "[\\u4E00-\\u9FA5]";
    static constexpr const char* Account = "^[a-zA-Z0-9@]*$";
    static constexpr const char* Passwords = "^\\w*$";
    static constexpr const char* FullWidth = "[^\\x00-\\xFF\\u0E00-\\u0E7F]";
    static constexpr const char* Name = "^[\\u0E00-\\u0E7Fa-zA-Z0-9_]*$";

    // False when the display length is below minLength (> 0) or above
    // maxLength (> 0), or the pattern does not match (anywhere, unless it
    // anchors itself). A pattern that does not compile never matches.
    static bool Check(std::string_view input, std::string_view pattern, int minLength, int maxLength);
    // UTF-16 code units of the text.
    static int GetLength(std::string_view text);
    static int DisplayLength(std::string_view text);
};

}  // namespace orv
