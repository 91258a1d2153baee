// AES-128-CBC with PKCS #7 padding for the game's text files (the Lua
// scripts are stored encrypted). The ciphertext has no header, no stored
// vector and no length; the key and vector are the build's settings.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv {

// Raised for ciphertext whose length is not a whole number of blocks or whose
// padding is wrong, and for keys or vectors that are not 16 bytes.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CryptUtils {
public:
    // Encrypts the text held in `data`. The bytes are read as UTF-8 first, so
    // invalid sequences become U+FFFD: only text survives a round trip.
    static std::vector<std::uint8_t> EnCrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> encryptKey,
                                             std::span<const std::uint8_t> encryptIV);

    // Decrypts `data` and returns the UTF-8 bytes of its text. A leading byte
    // order mark (UTF-8, UTF-16 or UTF-32) selects the text's encoding and is
    // dropped; without one the text is UTF-8.
    static std::vector<std::uint8_t> DeCrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> encryptKey,
                                             std::span<const std::uint8_t> encryptIV);
};

// Text helpers shared by the crypt functions and the tools.
namespace text {
// Replaces every invalid UTF-8 sequence with U+FFFD (EF BF BD).
std::string SanitizeUtf8(std::string_view bytes);
// Decodes text by its byte order mark (dropped) into UTF-8; UTF-8 otherwise.
std::string DecodeWithByteOrderMark(std::string_view bytes);
}  // namespace text

}  // namespace orv
