// A complete synthetic character set drawn procedurally: bodies, hair,
// helmets, clothes, a second clothes layer, boots, weapons, wrist guards, the
// capes 3332 and 2324 and a shadow. Every pose and direction of the pose
// table has frames, except the mirrored directions, which are left empty so
// that they are drawn by mirroring their source. Palette indices stay inside
// each part's colour runs, so tint codes show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rolepic/RolePart.h"

namespace orv::tools {

struct SamplePicture {
    ERolePart part = ERolePart::None;  // the part it draws (Cape for the capes)
    uint16_t picId = 0;
    std::vector<uint8_t> jmpData;
    std::vector<uint8_t> jxtData;  // 80 bytes

    // Archives file capes under Clothes.
    ERolePart filedPart() const { return part == ERolePart::Cape ? ERolePart::Clothes : part; }
    // "<Part>_<picId>", the base name of the loose .jmp/.jxt files.
    std::string baseName() const;
};

// Picture ids of the set.
namespace sample_ids {
inline constexpr uint16_t Body = 1001, Body2 = 1002;
inline constexpr uint16_t Hair = 120, Hair2 = 121;
inline constexpr uint16_t Helm = 301;
inline constexpr uint16_t Wrist = 401;
inline constexpr uint16_t Boots = 501;
inline constexpr uint16_t Clothes = 3001, Clothes2 = 3002;
inline constexpr uint16_t Equip = 3101;
inline constexpr uint16_t Weapon = 601;
inline constexpr uint16_t Cape = 3332, Cape2 = 2324;
inline constexpr uint16_t Shadow = 1;
}  // namespace sample_ids

// Frames per animation in the set (0 for the mirrored directions).
int SampleFrameCount(int animationId);

// One picture of the set; throws for an id the set does not have.
SamplePicture MakeSamplePicture(ERolePart part, uint16_t picId);

// Every picture of the set.
std::vector<SamplePicture> MakeSampleCharacterSet();

// Writes <folder>/jmp/<Part>_<id>.jmp and .jxt for every picture, and the
// archive <folder>/Jma/JMA_00001.jmxa holding them all. Returns the number
// of pictures written.
size_t WriteSampleCharacterSet(const std::filesystem::path& folder);

}  // namespace orv::tools
