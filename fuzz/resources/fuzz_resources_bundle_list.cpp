// Bundle lists from the server or the device: parsed, written and parsed
// again, whatever the bytes; a list that reads must survive the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "resources/BundleList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = orv::ParseBundleContainer(text);
    if (!list) return 0;
    const auto again = orv::ParseBundleContainer(orv::WriteBundleContainer(*list));
    if (!again || !(*again == *list)) std::abort();
    return 0;
}
