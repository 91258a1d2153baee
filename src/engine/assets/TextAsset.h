// A text asset: the bytes of a ".txt" or ".bytes" source, kept as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class TextAsset final : public Object {
public:
    // Made in the current engine, which owns it until it is destroyed.
    static TextAsset* Create(std::string name, std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The bytes as text (no decoding: UTF-8 stays UTF-8).
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

    TextAsset() = default;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
