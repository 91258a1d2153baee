// A received message taken apart with DataBuffer reads, as the scripts do:
// byte 0 gives the number k of operation bytes that follow (k & 31); the
// rest is the message. Reads past the end must give neutral values or the
// documented exceptions, never touch memory outside the message.
#include <stdexcept>
#include <vector>

#include "scripthost/DataBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t ops = std::min<std::size_t>(data[0] & 31, size - 1);
    const std::uint8_t* op = data + 1;
    orv::DataBuffer reader(std::vector<std::uint8_t>(data + 1 + ops, data + size));
    const std::size_t total = size - 1 - ops;
    for (std::size_t i = 0; i < ops; ++i) {
        const int arg = op[i] >> 4;
        try {
            switch (op[i] % 13) {
                case 0:
                    reader.ReadBoolean();
                    break;
                case 1:
                    reader.ReadByte();
                    break;
                case 2:
                    reader.ReadUInt16();
                    break;
                case 3:
                    reader.ReadUInt32();
                    break;
                case 4:
                    reader.ReadInt32();
                    break;
                case 5:
                    reader.ReadInt64();
                    break;
                case 6:
                    reader.ReadDouble();
                    break;
                case 7:
                    reader.ReadFloat();
                    break;
                case 8:
                    reader.ReadString(arg * 7);
                    break;
                case 9:
                    reader.ReadBytes(arg * 5);
                    break;
                case 10:
                    reader.ReadBuffer();
                    break;
                case 11:
                    reader.Seek(arg * 3);
                    break;
                default:
                    reader.ReadString(static_cast<int>(reader.length()));
                    break;
            }
        } catch (const std::out_of_range&) {
            // ReadFloat and ReadBuffer past the end: the script gets a Lua error.
        }
        if (reader.length() > total) std::abort();
    }
    return 0;
}
