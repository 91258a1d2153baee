/*
 * Builds the sample character pictures in memory, has Jmp read them back and checks the result
 * against fixed expectations. The first test walks the whole set pixel by pixel and pose by pose,
 * with AllowedValues giving the palette run for a part. The second merges nine pictures through
 * Jmp::Combine and looks at frame counts, sizes and colours. The third writes the set to a
 * temporary folder and decodes the archive by hand, byte by byte, so the writer is checked against
 * the layout spelled out here and not against a reader of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "common/TempDir.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/SampleCharacters.h"
#include "rolepic/Jmp.h"

using orv::ERolePart;
using orv::Jmp;
namespace ids = orv::tools::sample_ids;

namespace {

// The palette run [first, end) each part may use.
std::pair<int, int> AllowedValues(ERolePart part) {
    switch (part) {
        case ERolePart::Body: return {48, 224};  // skin and eyes (values between are checked per run below)
        case ERolePart::Hair: return {32, 48};
        case ERolePart::Helm: return {16, 32};
        case ERolePart::Clothes: return {64, 144};
        case ERolePart::Boots: return {144, 160};
        case ERolePart::Weapon: return {160, 192};
        case ERolePart::Wrist: return {192, 208};
        case ERolePart::Cape: return {224, 240};
        case ERolePart::Shadow: return {240, 256};
        // An empty run: a picture of a part not listed above fails at its first non-zero pixel.
        default: return {0, 0};
    }
}

}  // namespace

TEST(SampleCharacters, EveryPictureReadsWithFramesForEveryPoseAndEmptyMirrors) {
    const auto set = orv::tools::MakeSampleCharacterSet();
    EXPECT_EQ(set.size(), 14u);
    for (const auto& p : set) {
        Jmp jmp(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
        auto [first, end] = AllowedValues(p.part);
        for (const auto& slot : *jmp.bmps) {
            // A slot may be absent, but one that exists must have a bitmap in every place.
            if (!slot) continue;
            for (const auto& b : *slot) {
                ASSERT_TRUE(b) << p.baseName();
                ASSERT_EQ(b->data.size(), static_cast<size_t>(b->dataWidth * b->dataHeight));
                for (uint8_t v : b->data) {
                    // Zero lies in none of the runs above, so it is accepted for every part.
                    if (v == 0) continue;
                    // Body has two separate runs, 48 to 61 and 208 to 223, which one [first, end)
                    // pair can't express. A value of 100 lies inside {48, 224} and still fails
                    // here.
                    const bool ok = p.part == ERolePart::Body ? ((v >= 48 && v <= 61) || (v >= 208 && v <= 223))
                                                              : (v >= first && v < end);
                    ASSERT_TRUE(ok) << p.baseName() << " value " << int(v);
                }
            }
        }
        // A shadow is held to one frame of animation 0; the pose loop below would ask it for
        // animations it isn't checked for.
        if (p.part == ERolePart::Shadow) {
            EXPECT_EQ(jmp.GetAnimationFrameCount(0), 1);
            continue;
        }
        for (int a = 0; a <= 57; ++a) {
            // An animation whose mirror id differs from its own is drawn from another one, so its
            // own slot must be empty.
            const bool mirrored = Jmp::GetAnimationMirrorId(a, false) != a;
            EXPECT_EQ(jmp.GetAnimationFrameCount(a), mirrored ? 0 : orv::tools::SampleFrameCount(a)) << a;
            if (!mirrored) {
                // The equality above would also hold if both sides were 0, so this demands a real
                // frame for each unmirrored pose.
                EXPECT_GT(jmp.GetAnimationFrameCount(a), 0) << p.baseName() << " animation " << a;
            }
        }
        // A pose filter reads the sources and skips the mirrored directions.
        Jmp walking(p.picId, p.part, p.jmpData, p.jxtData, std::vector<int>{0});
        EXPECT_TRUE(walking.GetBmp(3, 0));
        EXPECT_FALSE(walking.GetBmp(8, 0));
    }
}

TEST(SampleCharacters, TheNinePartsCombineIntoARealisticCharacter) {
    // Clothes is listed twice, with two picture ids, so nine pictures cover eight kinds of part.
    const std::pair<ERolePart, uint16_t> nine[] = {
        {ERolePart::Body, ids::Body},   {ERolePart::Hair, ids::Hair},       {ERolePart::Helm, ids::Helm},
        {ERolePart::Wrist, ids::Wrist}, {ERolePart::Boots, ids::Boots},     {ERolePart::Clothes, ids::Clothes},
        {ERolePart::Clothes, ids::Equip}, {ERolePart::Weapon, ids::Weapon}, {ERolePart::Cape, ids::Cape2}};
    std::vector<Jmp> parts;
    for (auto [part, id] : nine) {
        auto p = orv::tools::MakeSamplePicture(part, id);
        parts.emplace_back(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
    }
    // The addresses are taken after the vector is full, because emplace_back may reallocate and
    // leave earlier pointers dangling.
    std::vector<const Jmp*> pointers;
    for (const auto& p : parts) pointers.push_back(&p);
    auto combined = Jmp::Combine(pointers);
    ASSERT_TRUE(combined);
    size_t frames = 0;
    std::set<int> widths;
    for (const auto& slot : *combined->bmps)
        if (slot)
            for (const auto& b : *slot)
                if (b) {
                    ++frames;
                    widths.insert(b->dataWidth);
                    EXPECT_LE(b->dataWidth, 120);
                    EXPECT_LE(b->dataHeight, 140);
                }
    EXPECT_GE(frames, 400u);
    EXPECT_GE(widths.size(), 10u);  // sizes vary with the pose
    // Every part contributes its colours: tinting the hair changes a used entry.
    EXPECT_NE(combined->colorTable[40], orv::KelColor());
    // Entry 40 lies in the hair run [32, 48) and 234 in the cape run [224, 240), so both must have
    // been filled from their part's colours.
    EXPECT_NE(combined->colorTable[234], orv::KelColor());
}

TEST(SampleCharacters, WritesLooseFilesAndAnArchiveWithCapesFiledAsClothes) {
    testing_support::TempDir dir;
    const size_t n = orv::tools::WriteSampleCharacterSet(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir / "jmp" / "Cape_3332.jmp"));
    EXPECT_EQ(std::filesystem::file_size(dir / "jmp" / "Hair_120.jxt"), 80u);

    std::ifstream in(dir / "Jma" / "JMA_00001.jmxa", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    const size_t count = bytes[0] | (bytes[1] << 8);
    ASSERT_EQ(count, n);
    std::set<std::pair<int, int>> filed;
    for (size_t k = 0; k < count; ++k) {
        // An entry starts with 13 bytes, low byte first: part (1), picture id (2), package (2),
        // address (4) and size (4). The 80 bytes of jxt data follow at e + 13, the same length as
        // the loose .jxt file above.
        const uint8_t* e = bytes.data() + 2 + orv::tools::JMXA_ENTRY_SIZE * k;
        const int part = e[0], picId = e[1] | (e[2] << 8), package = e[3] | (e[4] << 8);
        // The top byte is cast before the shift, since as a signed int a value of 128 or more
        // would run into the sign bit.
        const uint32_t address = e[5] | (e[6] << 8) | (e[7] << 16) | (static_cast<uint32_t>(e[8]) << 24);
        const uint32_t size = e[9] | (e[10] << 8) | (e[11] << 16) | (static_cast<uint32_t>(e[12]) << 24);
        EXPECT_EQ(package, 1);
        // This must hold before the span below is built. The address counts from the start of the
        // file, and widening it first keeps a 64-bit sum from wrapping.
        ASSERT_LE(static_cast<size_t>(address) + size, bytes.size());
        Jmp jmp(static_cast<uint16_t>(picId), static_cast<ERolePart>(part),
                std::span<const uint8_t>(bytes.data() + address, size), std::span<const uint8_t>(e + 13, 80),
                std::nullopt);
        EXPECT_GT(jmp.width, 0);
        filed.insert({part, picId});
    }
    // The id whose loose file is named Cape_3332 is filed in the archive under part 4, and not
    // under 8.
    EXPECT_TRUE(filed.count({4, 3332}));
    EXPECT_TRUE(filed.count({4, 2324}));
    EXPECT_FALSE(filed.count({8, 3332}));
}
