// The two version files of the update server: parsed, mapped and checked as
// the version check does, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/VersionFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto versions = orv::ParseVersionFile(text);
    for (const auto& [exe, dataVer] : orv::VersionMap(versions.records)) (void)orv::UnsafeFolderNameReason(dataVer);
    const auto pages = orv::ParseDownloadPathFile(text);
    (void)orv::FindDownloadUrl(pages.records, "TW_Android");
    return 0;
}
