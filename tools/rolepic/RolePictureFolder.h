// Reads a folder of loose role pictures, "<Part>_<picId>.jmp" with its
// frame-count table "<Part>_<picId>.jxt" beside it (the sample generator
// writes them to <folder>/jmp), as archive entries. Capes ("Cape_3332")
// are filed under Clothes, as archives file them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rolepic/JmxaWriter.h"

namespace orv::tools {

// The part and id of a loose picture's base name, or none.
struct LoosePictureName {
    ERolePart part = ERolePart::None;
    uint16_t picId = 0;
};
std::optional<LoosePictureName> ParseLoosePictureName(const std::string& baseName);

// Every loose picture of the folder (or of its "jmp" subfolder when the
// folder itself has none), sorted by part and id. Throws for a picture
// without its table, an unknown name, or no picture at all.
std::vector<JmxaEntry> ReadRolePictureFolder(const std::filesystem::path& folder);

struct ArchiveCheck {
    size_t entries = 0;
    size_t picturesRead = 0;  // blobs of this archive read as pictures
};
// Reads an archive's index (checked against its size) and every blob it
// holds itself as a picture. Throws with the reason for a broken one.
ArchiveCheck VerifyArchive(const std::filesystem::path& archive);

}  // namespace orv::tools
