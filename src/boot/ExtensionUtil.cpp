/*
 * Turns a span of bytes into MD5 text: ExtensionUtil::MD5 asks Md5Hex for upper case, and Md5Hex
 * spells out the raw bytes it gets from Md5.
 */
#include "boot/ExtensionUtil.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace orv {

namespace digest {

void Md5(std::span<const std::uint8_t> bytes, std::uint8_t out[16]) {
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; any other result throws, so Md5Hex never formats an
    // unfilled buffer.
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 digest failed");
}

std::string Md5Hex(std::span<const std::uint8_t> bytes, bool upperCase) {
    std::uint8_t raw[16];
    Md5(bytes, raw);
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Byte 0x3A puts '3' here and 'A' in the next place.
        hex[2 * i] = digits[raw[i] >> 4];
        hex[2 * i + 1] = digits[raw[i] & 0xF];
    }
    return hex;
}

}  // namespace digest

std::string ExtensionUtil::MD5(std::span<const std::uint8_t> bytes) { return digest::Md5Hex(bytes, true); }

}  // namespace orv
