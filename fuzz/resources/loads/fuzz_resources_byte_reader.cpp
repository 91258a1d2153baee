// The byte-stream reader over bytes from files and bundles, driven the way
// a script would: the first part of the input picks the reads (and their
// counts), the rest is the data. Reads past the end must fail cleanly and
// consume nothing; no count may cause an allocation beyond the data. Also
// the asset key of arbitrary list paths.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/loads/AssetRequest.h"
#include "resources/loads/ByteStreamReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t opCount = data[0] % 32;
    if (size < 1 + opCount * 2) return 0;
    const std::uint8_t* ops = data + 1;
    std::vector<std::uint8_t> bytes(data + 1 + opCount * 2, data + size);
    (void)orv::AssetKey(std::string(bytes.begin(), bytes.end()));

    orv::ByteStreamReader reader(bytes);
    for (std::size_t i = 0; i < opCount; ++i) {
        const std::uint8_t op = ops[i * 2];
        const std::int64_t count = static_cast<std::int8_t>(ops[i * 2 + 1]) * 977;
        const std::uint64_t before = reader.position();
        try {
            switch (op % 12) {
                case 0: reader.ReadBoolean(); break;
                case 1: reader.ReadInt16(); break;
                case 2: reader.ReadUInt32(); break;
                case 3: reader.ReadInt64(); break;
                case 4: reader.ReadFloat(); break;
                case 5: reader.ReadDouble(); break;
                case 6: reader.ReadBytes(count); break;
                case 7: reader.ReadString(count); break;
                case 8: reader.ReadUTF(); break;
                case 9: reader.SetPosition(count); break;
                case 10: reader.ReadUInt64(); break;
                default: reader.ReadByte(); break;
            }
        } catch (const std::out_of_range&) {
            if (reader.position() != before) __builtin_trap();  // a failed read consumed bytes
        }
        if (reader.position() > reader.length()) __builtin_trap();
    }
    return 0;
}
