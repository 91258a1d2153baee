/*
 * Builds small byte strings that serve as starting inputs for two fuzzers and writes them out as
 * numbered files. Picture seeds come from JmpWriter objects that Seed flattens into one string;
 * archive seeds come from the JmxaWriter functions. The Make functions work purely in memory, and
 * the Write functions pass their result to WriteSeeds.
 */
#include "rolepic/FuzzSeeds.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "rolepic/JmpWriter.h"
#include "rolepic/JmxaWriter.h"

namespace orv::tools {

namespace {

// Byte 1 tells a missing action list (0) from an empty one (1), so a list of n actions is stored
// as n + 1: {1, 2, 46} gives 4. Both leading bytes hold at most 255, and jxtLength must exceed the
// highest animation id or JxtData throws.
std::vector<uint8_t> Seed(const JmpWriter& w, size_t jxtLength, const std::optional<std::vector<int8_t>>& actions) {
    std::vector<uint8_t> out{static_cast<uint8_t>(jxtLength), 0};
    if (actions) {
        out[1] = static_cast<uint8_t>(actions->size() + 1);
        for (int8_t a : *actions) out.push_back(static_cast<uint8_t>(a));
    }
    auto jxt = w.JxtData(jxtLength);
    auto blob = w.JmpData();
    out.insert(out.end(), jxt.begin(), jxt.end());
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> MakeRolepicFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    JmpWriter walk;  // two walking directions and a mirrored one
    walk.SetColor(16, 200, 0, 10);
    walk.AddFrame(0, MakeFrame(8, 10, 2, 1, 3, 4, 16));
    walk.AddFrame(0, MakeFrame(8, 10, 1, 2, 4, 3, 17));
    walk.AddFrame(3, MakeFrame(6, 6, 0, 0, 6, 2, 40));
    walk.AddFrame(5, MakeFrame(6, 6, 1, 1, 2, 2, 41));
    seeds.push_back(Seed(walk, 80, std::nullopt));
    seeds.push_back(Seed(walk, 80, std::vector<int8_t>{0}));
    seeds.push_back(Seed(walk, 8, std::vector<int8_t>{}));

    JmpWriter odd;  // padded rows, a short blob and a size past the end
    auto padded = MakeFrame(4, 4, 3, 0, 0, 7, 20);
    padded.pixels.assign(30, 21);
    odd.AddFrame(1, padded);
    auto far = MakeFrame(10, 10, 9, 9, 4, 4, 30);
    far.size = 4000;
    odd.AddFrame(2, far);
    // Only the count field changes: both 40-byte headers are still written, so the colours start
    // at 94, not at the 54 a count of 1 implies.
    odd.SetHeaderCount(1);
    seeds.push_back(Seed(odd, 6, std::vector<int8_t>{1, 2, 46}));
    return seeds;
}

std::vector<std::vector<uint8_t>> MakeArchiveFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    JmpWriter w;
    w.AddFrame(8, MakeFrame(10, 10, 2, 2, 4, 4, 20));
    w.AddFrame(0, MakeFrame(12, 8, 0, 0, 3, 3, 40));
    const std::vector<JmxaEntry> entries{{ERolePart::Body, 1001, w.JmpData(), w.JxtData()},
                                         {ERolePart::Clothes, 3332, w.JmpData(), w.JxtData()}};
    seeds.push_back(WriteJmxa(1, entries));
    // These records name packages 0 and 7 but no blobs follow the index.
    seeds.push_back(WriteJmxaIndex({{ERolePart::Hair, 120, 0, 5, 99, {}}, {ERolePart::Hair, 121, 7, 0, 0, {}}}));
    seeds.push_back({0, 0});
    return seeds;
}

namespace {

size_t WriteSeeds(const std::filesystem::path& folder, const std::vector<std::vector<uint8_t>>& seeds) {
    std::filesystem::create_directories(folder);
    for (size_t i = 0; i < seeds.size(); ++i) {
        // A failed open also leaves the stream in a failed state, so the one check after the write
        // covers both.
        std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!out) throw std::runtime_error("cannot write the fuzz seeds");
    }
    return seeds.size();
}

}  // namespace

size_t WriteRolepicFuzzSeeds(const std::filesystem::path& folder) { return WriteSeeds(folder, MakeRolepicFuzzSeeds()); }

size_t WriteArchiveFuzzSeeds(const std::filesystem::path& folder) { return WriteSeeds(folder, MakeArchiveFuzzSeeds()); }

}  // namespace orv::tools
