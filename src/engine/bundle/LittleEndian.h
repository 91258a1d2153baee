// Little-endian integer reading and writing for the bundle format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::little_endian {

template <typename T>
T Read(const std::uint8_t* p) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(p[i]) << (8 * i));
    return value;
}

template <typename T>
void Append(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace engine::little_endian
