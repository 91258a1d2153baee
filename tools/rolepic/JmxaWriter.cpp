#include "rolepic/JmxaWriter.h"

#include <stdexcept>

namespace orv::tools {

std::vector<uint8_t> WriteJmxa(uint16_t packageId, const std::vector<JmxaEntry>& entries) {
    if (entries.size() > 0xFFFF) throw std::length_error("an archive indexes at most 65535 pictures");
    const size_t indexSize = 2 + JMXA_ENTRY_SIZE * entries.size();
    std::vector<uint8_t> out(indexSize, 0);
    auto put = [&out](size_t at, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, entries.size(), 2);
    for (size_t k = 0; k < entries.size(); ++k) {
        const auto& e = entries[k];
        const size_t at = 2 + JMXA_ENTRY_SIZE * k;
        const size_t address = out.size();
        if (address > 0x7FFFFFFF) throw std::length_error("archive larger than 2 GiB");
        put(at, static_cast<uint8_t>(e.filedPart), 1);
        put(at + 1, e.picId, 2);
        put(at + 3, packageId, 2);
        put(at + 5, address, 4);
        put(at + 9, e.jmpData.size(), 4);
        for (size_t i = 0; i < JMXA_JXT_SIZE && i < e.jxtData.size(); ++i) out[at + 13 + i] = e.jxtData[i];
        out.insert(out.end(), e.jmpData.begin(), e.jmpData.end());
    }
    return out;
}

}  // namespace orv::tools
