// Text encodings chosen by code page, converted through iconv. Scripts name
// encodings by their Windows code page numbers (950 for Big5, 65001 UTF-8).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextEncoding {
public:
    // Throws EncodingError for a code page this platform cannot convert.
    static TextEncoding FromCodePage(int codePage);
    static TextEncoding UTF8() { return TextEncoding(65001, "UTF-8"); }

    int codePage() const { return codePage_; }
    const std::string& iconvName() const { return iconvName_; }

    // Encodes UTF-8 text into this encoding; characters the encoding lacks
    // become '?'.
    std::string GetBytes(std::string_view utf8) const;
    // Decodes bytes of this encoding into UTF-8; invalid input becomes U+FFFD
    // for the Unicode encodings and '?' for code pages.
    std::string GetString(std::string_view bytes) const;

private:
    TextEncoding(int codePage, std::string iconvName) : codePage_(codePage), iconvName_(std::move(iconvName)) {}

    int codePage_;
    std::string iconvName_;
};

// Trims white space (ASCII and Unicode space characters) at both ends of
// UTF-8 text.
std::string TrimWhiteSpace(std::string_view utf8);

}  // namespace orv
