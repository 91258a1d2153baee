// Feeds arbitrary bytes to the LZ4 chunk stream reader, in small reads and
// in one whole decode. Broken streams must end in PackError, nothing else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "packs/LZ4ChunkReader.h"
#include "packs/PackError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::vector<uint8_t> whole;
    try {
        orv::packs::MemorySource source(bytes);
        orv::packs::LZ4ChunkReader reader(source);
        reader.ReadAll(whole);
    } catch (const orv::PackError&) {
        whole.clear();
    }
    try {
        orv::packs::MemorySource source(bytes);
        orv::packs::LZ4ChunkReader reader(source);
        uint8_t buffer[4099];
        size_t step = size > 0 ? 1 + data[0] % sizeof(buffer) : 1;
        size_t total = 0;
        while (size_t n = reader.Read(buffer, step)) total += n;
        if (!whole.empty() && total != whole.size()) __builtin_trap();  // both ways must agree
    } catch (const orv::PackError&) {
    }
    return 0;
}
