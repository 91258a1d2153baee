/*
 * Turns a message id and its payload into a frame body and back, handling the id byte by byte so
 * the layout does not depend on the host's byte order.
 */
#include "gameserver/Envelope.h"

namespace orv::gameserver {

std::vector<std::uint8_t> EncodeEnvelope(std::uint16_t id, const std::string& payload) {
    std::vector<std::uint8_t> body(2 + payload.size());
    body[0] = static_cast<std::uint8_t>(id & 0xFF);
    body[1] = static_cast<std::uint8_t>(id >> 8);
    for (std::size_t i = 0; i < payload.size(); ++i) body[2 + i] = static_cast<std::uint8_t>(payload[i]);
    return body;
}

std::optional<Envelope> DecodeEnvelope(const std::uint8_t* body, std::size_t size) {
    if (size < 2) return std::nullopt;
    Envelope e;
    e.id = static_cast<std::uint16_t>(body[0] | (body[1] << 8));
    // A two-byte body is valid and gives an empty payload.
    e.payload.assign(reinterpret_cast<const char*>(body + 2), size - 2);
    return e;
}

}  // namespace orv::gameserver
