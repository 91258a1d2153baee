// MD5 digest texts used to compare downloaded files with their lists.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orv {

class ExtensionUtil {
public:
    // 32 upper-case hexadecimal digits, high nibble first.
    static std::string MD5(std::span<const std::uint8_t> bytes);
};

namespace digest {
// The 16 raw MD5 bytes of `bytes`.
void Md5(std::span<const std::uint8_t> bytes, std::uint8_t out[16]);
// Hexadecimal text of a digest, upper or lower case.
std::string Md5Hex(std::span<const std::uint8_t> bytes, bool upperCase);
}  // namespace digest

}  // namespace orv
