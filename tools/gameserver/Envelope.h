// Frame bodies of the demo protocol: a 2-byte little-endian message id, then
// the message's protocol buffer bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::gameserver {

struct Envelope {
    std::uint16_t id = 0;
    std::string payload;  // protocol buffer bytes
};

std::vector<std::uint8_t> EncodeEnvelope(std::uint16_t id, const std::string& payload);
// Empty when the body is shorter than the id.
std::optional<Envelope> DecodeEnvelope(const std::uint8_t* body, std::size_t size);

}  // namespace orv::gameserver
