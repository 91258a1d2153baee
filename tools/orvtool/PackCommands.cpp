// orvtool pack | unpack | list: the producer side of the packs the update
// server delivers, and a way to look inside them. Packs are streamed: the
// writer reads each source as it compresses it and the unpacker reads the
// pack as it decodes it, so memory stays small whatever the sizes.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"
#include "packs/ByteStreams.h"
#include "packs/CompressManager.h"
#include "packs/EntryPath.h"
#include "packs/PackError.h"
#include "packs/ZPackHeader.h"
#include "packs/ZlibFilesPack.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;
using orv::ZlibFilesPack;

// names is either empty or runs parallel to inputs, so that names[i] renames inputs[i]. RunPack
// refuses any other length before CollectEntries indexes it.
struct PackOptions {
    std::string output;
    std::vector<std::string> inputs;
    std::vector<std::string> names;
};

struct UnpackOptions {
    std::string pack;
    std::string output;
};

// The entries of one pack command, in pack order: files as given, the
// files below each folder sorted by entry name.
std::vector<ZlibFilesPack::FileEntry> CollectEntries(const PackOptions& options) {
    std::vector<ZlibFilesPack::FileEntry> entries;
    for (size_t i = 0; i < options.inputs.size(); ++i) {
        const fs::path input(options.inputs[i]);
        if (fs::is_directory(input)) {
            // A folder expands to many entries, so a single name could not be matched to it. One
            // folder among the inputs therefore rules out --name for the whole command.
            if (!options.names.empty()) throw UsageError("--name works with files only; " + input.string() + " is a folder");
            std::vector<ZlibFilesPack::FileEntry> below;
            for (const auto& item : fs::recursive_directory_iterator(input)) {
                if (!item.is_regular_file()) continue;
                // The name is the path below the folder with only the last extension removed:
                // "ui/logo.png" becomes "ui/logo" and "a.tar.gz" becomes "a.tar". Files that
                // differ only in their extension end up with equal names, which CheckEntries
                // refuses later.
                fs::path relative = fs::relative(item.path(), input);
                below.push_back({relative.replace_extension("").generic_string(), item.path().string()});
            }
            // Directory iteration has no defined order, so sorting is what gives the same tree the
            // same entry order on each run. Only this folder's files are sorted; the inputs keep
            // the order in which they were given.
            std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
            entries.insert(entries.end(), below.begin(), below.end());
        } else if (fs::is_regular_file(input)) {
            // Indexing names by i relies on the length check in RunPack, and on i counting inputs
            // rather than collected entries.
            std::string name = options.names.empty() ? input.stem().string() : options.names[i];
            entries.push_back({name, input.string()});
        } else {
            throw std::runtime_error(input.string() + ": no such file or folder");
        }
    }
    return entries;
}

// Refuses what the unpacker would refuse or lose, naming the sources.
void CheckEntries(const std::vector<ZlibFilesPack::FileEntry>& entries, const std::string& output) {
    // The map points into entries to name the earlier source of a duplicate, so the vector must
    // not change while the loop runs.
    std::map<std::string, const ZlibFilesPack::FileEntry*> seen;
    // The size the index will take is added up as 8 bytes plus, for each entry, its name length
    // and 10 more. Two entries named "a" and "bc" give 8 + 11 + 12 = 31. The sum is kept in 64
    // bits and compared with the limit after the loop.
    int64_t indexSize = 8;
    for (const auto& entry : entries) {
        if (!orv::packs::IsSafeEntryName(entry.name)) {
            throw std::runtime_error(entry.path + ": entry name \"" + EscapeName(entry.name) +
                                     "\" would not unpack inside a folder");
        }
        // A name's length has to fit in 16 bits: 65535 bytes pass, 65536 are refused.
        if (entry.name.size() > UINT16_MAX) throw std::runtime_error(entry.path + ": entry name is too long");
        // On a duplicate, emplace leaves the first entry in the map and returns its position, so
        // at->second is the earlier source and entry the later one. The message can then name both
        // files.
        auto [at, fresh] = seen.emplace(entry.name, &entry);
        if (!fresh) {
            throw std::runtime_error("entry name \"" + EscapeName(entry.name) + "\" comes from both " +
                                     at->second->path + " and " + entry.path +
                                     " (unpacking would keep only one); give distinct names with --name");
        }
        // Sources are still being read while the pack is written, so the output must not be one of
        // them. This can easily happen when the pack of an earlier run lies inside the folder
        // being packed.
        RefuseSameFile(entry.path, output, "cannot pack " + entry.path + " into " + output);
        indexSize += static_cast<int64_t>(entry.name.size()) + 10;
    }
    if (indexSize > ZlibFilesPack::MAX_INFO_SIZE) {
        throw std::runtime_error("cannot pack into " + output + ": the index of " + std::to_string(indexSize) +
                                 " bytes is over the limit of " + std::to_string(ZlibFilesPack::MAX_INFO_SIZE) +
                                 " (too many or too long names)");
    }
}

// Usage, entries and output path are all checked before GeneratePackFromFiles is called, so a
// refused command never starts the generation.
void RunPack(const PackOptions& options) {
    if (!options.names.empty() && options.names.size() != options.inputs.size()) {
        throw UsageError("--name must be given once per input");
    }
    std::vector<ZlibFilesPack::FileEntry> entries = CollectEntries(options);
    CheckEntries(entries, options.output);
    if (std::string problem = OutputProblem(options.output); !problem.empty()) {
        throw std::runtime_error("cannot pack into " + options.output + ": " + problem);
    }
    std::vector<uint64_t> sizes;
    // The sizes line up with entries by index, because the progress callback looks up both with
    // the same i. They serve the percentage and the final total only and are not passed to the
    // generator.
    for (const auto& entry : entries) sizes.push_back(fs::file_size(entry.path));
    ProgressLine line;
    int64_t length = 0;
    try {
        // The callback gets a zero-based entry index and the bytes read from that entry so far.
        // The first of three entries is shown as "[1/3]".
        length = ZlibFilesPack::GeneratePackFromFiles(options.output, entries, [&](size_t i, uint64_t read) {
            line.Show("[" + std::to_string(i + 1) + "/" + std::to_string(entries.size()) + "] " +
                      EscapeName(entries[i].name) + " " + Percent(read, sizes[i]));
        });
    } catch (const orv::PackError& e) {
        // The progress line is cleared on the failing path too, before the error is reported.
        line.Clear();
        throw std::runtime_error("cannot pack into " + options.output + ": " + e.what());
    }
    line.Clear();
    uint64_t raw = 0;
    for (uint64_t s : sizes) raw += s;
    std::cout << "packed " << entries.size() << " entries (" << raw << " bytes) into " << options.output << " ("
              << length << " bytes)\n";
}

// The pack's index, read from the start of the file only. Throws with the
// file's name and the reason when the file is no pack.
struct PackIndex {
    // The parser object is kept next to its result because callers still need infosSize from it,
    // for the summary and for the length check in RunList.
    orv::ZPackHeader header;
    std::vector<orv::ZFileInfo> infos;
    uint64_t fileSize = 0;
};

std::string NotAPack(const std::string& path, const std::string& why) { return path + ": not a pack: " + why; }

// Parses the index without touching the entry data. The three ways to fail get their own messages:
// too short for a header, an index that does not parse, and an index that reaches past the bytes
// available.
PackIndex ReadIndex(const std::string& path) {
    orv::packs::FileSource file(path);
    PackIndex index;
    index.fileSize = file.Remaining();
    // The read is capped at MAX_INFO_SIZE, the limit CheckEntries also enforces when packing.
    // Listing a huge pack thus costs no more memory than the largest index, while a smaller file
    // is read whole.
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(index.fileSize, ZlibFilesPack::MAX_INFO_SIZE)));
    if (file.Read(head.data(), head.size()) != head.size()) throw std::runtime_error(path + ": cannot read");
    if (head.size() < 8) {
        throw std::runtime_error(NotAPack(path, "the file of " + std::to_string(head.size()) +
                                                    " bytes is shorter than a pack header"));
    }
    // ReadInfos has three outcomes: the entries, an empty optional when the index is not complete
    // in the buffer, or a PackError when it is malformed. The messages quote infosSize and fileNum
    // from index.header, the object that did the parsing.
    std::optional<std::vector<orv::ZFileInfo>> infos;
    try {
        infos = index.header.ReadInfos(head, 0, static_cast<int64_t>(head.size()));
    } catch (const orv::PackError&) {
        throw std::runtime_error(NotAPack(path, "its index is broken (index size " +
                                                    std::to_string(index.header.infosSize) + ", " +
                                                    std::to_string(index.header.fileNum) + " entries)"));
    }
    if (!infos) {
        throw std::runtime_error(NotAPack(path, "index of " + std::to_string(index.header.infosSize) +
                                                    " bytes is larger than the file (" +
                                                    std::to_string(index.fileSize) + " bytes)"));
    }
    index.infos = std::move(*infos);
    return index;
}

// Steps the manager's unpack routine to its end in a local loop, then reads the outcome from two
// places: errors from the loop, and the index from the manager's compressBase.
void RunUnpack(const UnpackOptions& options) {
    const std::string& pack = options.pack;
    if (!fs::is_regular_file(pack)) throw std::runtime_error(pack + ": no such file");
    // The error_code overload keeps create_directories from throwing, so the message can name both
    // the pack and the folder. The is_directory test also covers a path that exists as something
    // else while ec stays clear.
    std::error_code ec;
    fs::create_directories(options.output, ec);
    if (ec || !fs::is_directory(options.output)) {
        throw std::runtime_error("cannot unpack " + pack + " into " + options.output + ": " +
                                 (ec ? ec.message() : "it is not a folder"));
    }
    ProgressLine line;
    orv::packs::ManualRoutineLoop loop;
    orv::CompressManager::SetRoutineStarter(nullptr);
    // The routine advances only when RunFrame is called, and the progress line is redrawn after
    // each frame that leaves work to do. Percent takes whole numbers, so a progress of 0.425 is
    // passed as 425 out of 1000.
    loop.Start(orv::CompressManager::UnpackFile(pack, options.output));
    while (loop.RunFrame()) line.Show("unpacking " + Percent(static_cast<uint64_t>(orv::CompressManager::decompressProgress() * 1000), 1000));
    line.Clear();
    const orv::CompressBase& unpacker = orv::CompressManager::compressBase();
    // Errors must be looked at before the missing index: a run that failed has to end in an error,
    // not in the warning below. Only the first error is reported.
    if (!loop.Errors().empty()) throw std::runtime_error(pack + ": " + loop.Errors().front());
    if (!unpacker.FileInfos()) {
        // The unpacker treats this as nothing to unpack, which is no failure.
        uint64_t size = fs::file_size(pack);
        std::cerr << "orvtool: warning: "
                  << (size < 8 ? NotAPack(pack, "the file of " + std::to_string(size) + " bytes is shorter than a pack header")
                               : NotAPack(pack, "index of " + std::to_string(unpacker.PackHeader().infosSize) +
                                                    " bytes is larger than the file (" + std::to_string(size) + " bytes)"))
                  << "; nothing unpacked\n";
    }
    // After the warning above this is 0, and the command still ends normally with "unpacked 0
    // entries".
    size_t entries = unpacker.FileInfos() ? unpacker.FileInfos()->size() : 0;
    std::cout << "unpacked " << entries << " entries into " << options.output << "\n";
}

// Prints the whole table and the warnings before it checks the length, so a truncated pack can
// still be inspected even though the command then fails.
void RunList(const std::string& path) {
    PackIndex index = ReadIndex(path);
    int64_t dataSize = 0;
    std::cout << std::left << std::setw(40) << "name" << std::right << std::setw(12) << "packed" << std::setw(12)
              << "size" << "\n";
    std::map<std::string, int> counts;
    for (const orv::ZFileInfo& info : index.infos) {
        // setw holds for the next item only, while left and right stay in force, so each row sets
        // all of them again. A name longer than 40 characters pushes its columns to the right and
        // is not cut.
        std::cout << std::left << std::setw(40) << EscapeName(info.name) << std::right << std::setw(12)
                  << info.cmpSize << std::setw(12) << info.rawSize << "\n";
        dataSize += info.cmpSize;
        ++counts[info.name];
    }
    for (const orv::ZFileInfo& info : index.infos) {
        if (!orv::packs::IsSafeEntryName(info.name)) {
            std::cerr << "orvtool: warning: entry \"" << EscapeName(info.name)
                      << "\" would be refused by unpack (it could write outside the folder)\n";
        }
    }
    // The map is ordered by name, so each repeated name is reported once, in alphabetical order,
    // whatever its places in the pack.
    for (const auto& [name, count] : counts) {
        if (count > 1) {
            std::cerr << "orvtool: warning: entry name \"" << EscapeName(name) << "\" appears " << count
                      << " times; unpacking keeps only the last\n";
        }
    }
    std::cout << index.infos.size() << " entries, index " << index.header.infosSize << " bytes, data " << dataSize
              << " bytes, file " << index.fileSize << " bytes\n";
    // The file must hold at least the index plus all packed sizes. With an index of 31 bytes and
    // 100 bytes of data, a file of 120 bytes is reported as 11 bytes short. Extra bytes at the end
    // raise no error.
    const auto needed = static_cast<uint64_t>(index.header.infosSize) + static_cast<uint64_t>(dataSize);
    if (index.fileSize < needed) {
        throw std::runtime_error(path + ": the file is " + std::to_string(needed - index.fileSize) +
                                 " bytes shorter than its index says");
    }
}

}  // namespace

void RegisterPackCommands(CLI::App& app) {
    // CLI11 stores references to the option fields and fills them when the command line is parsed,
    // after this function has returned. The callback's copy of the shared_ptr keeps the struct
    // alive until then; a local struct would dangle.
    auto pack = std::make_shared<PackOptions>();
    CLI::App* packCmd = app.add_subcommand(
        "pack", "Pack files into one pack (each entry an LZ4 chunk stream). A folder adds every file below it, "
                "named by its path inside the folder without extension, sorted by name");
    packCmd->add_option("inputs", pack->inputs, "Files and folders to pack, in entry order")->required();
    packCmd->add_option("-o,--output", pack->output, "Pack file to write")->required();
    packCmd->add_option("-n,--name", pack->names,
                        "Entry name per input file (default: the file name without extension); "
                        "\"ResourceList\" unpacks to ResourceList.dat, others to <name>.bnd3d");
    packCmd->callback([pack] { RunPack(*pack); });

    auto unpack = std::make_shared<UnpackOptions>();
    CLI::App* unpackCmd = app.add_subcommand("unpack", "Unpack a pack into a folder");
    unpackCmd->add_option("pack", unpack->pack, "Pack file")->required();
    unpackCmd->add_option("-o,--output", unpack->output, "Folder to unpack into (created if missing)")->required();
    unpackCmd->callback([unpack] { RunUnpack(*unpack); });

    auto list = std::make_shared<std::string>();
    CLI::App* listCmd = app.add_subcommand("list", "List the entries of a pack");
    listCmd->add_option("pack", *list, "Pack file")->required();
    listCmd->callback([list] { RunList(*list); });
}

}  // namespace orvtool
