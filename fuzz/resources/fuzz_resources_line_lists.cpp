// Text lists and local image records from the server or the device: split,
// trimmed and their size fields read, whatever the bytes; a record written
// anew after dedupe must read back as the same names and digests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "resources/ImageRecord.h"
#include "resources/LineList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : orv::SplitLines(text)) {
        if (orv::IsBlankLine(line)) continue;
        for (std::string_view field : orv::SplitFields(line)) {
            const std::string_view trimmed = orv::Trim(field);
            if (trimmed.size() > field.size()) std::abort();
            try {
                (void)orv::ParseListSize(field, line);
            } catch (const std::invalid_argument&) {
            }
        }
    }
    const orv::ImageRecord record = orv::ParseImageRecord(text);
    if (record.order.size() != record.digests.size()) std::abort();
    // Names with "|" or line feeds cannot come back from their own line.
    for (const auto& name : record.order)
        if (name.find_first_of("|\n") != std::string::npos) std::abort();
    const orv::ImageRecord again = orv::ParseImageRecord(record.Text());
    if (again.repeated) std::abort();
    for (const auto& [name, digest] : again.digests) {
        const auto found = record.digests.find(name);
        if (found == record.digests.end() || orv::Trim(found->second) != digest) std::abort();
    }
    return 0;
}
