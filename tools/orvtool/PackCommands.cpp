// orvtool pack | unpack | compress | decompress | list: the producer side of
// the packs the update server delivers, and a way to look inside them.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvtool/Commands.h"
#include "packs/ByteStreams.h"
#include "packs/CompressManager.h"
#include "packs/EntryPath.h"
#include "packs/ZPackHeader.h"
#include "packs/ZlibFilesPack.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;

struct PackOptions {
    std::string output;
    std::vector<std::string> files;
    std::vector<std::string> names;
};

struct PathPair {
    std::string input;
    std::string output;
};

std::vector<orv::ZFileInfo> ReadIndex(const std::vector<uint8_t>& pack) {
    orv::ZPackHeader header;
    auto head = std::span<const uint8_t>(pack).first(
        std::min<size_t>(pack.size(), orv::ZlibFilesPack::MAX_INFO_SIZE));
    auto infos = header.ReadInfos(head, 0, static_cast<int64_t>(head.size()));
    if (!infos) throw std::runtime_error("not a pack: the file is shorter than its index");
    return *infos;
}

void RunPack(const PackOptions& options) {
    if (!options.names.empty() && options.names.size() != options.files.size()) {
        throw std::runtime_error("--name must be given once per file");
    }
    std::vector<orv::ZSourceData> sources;
    for (size_t i = 0; i < options.files.size(); ++i) {
        orv::ZSourceData source;
        source.name = options.names.empty() ? fs::path(options.files[i]).stem().string() : options.names[i];
        if (!orv::packs::IsSafeEntryName(source.name)) {
            throw std::runtime_error("entry name \"" + source.name + "\" would not unpack inside a folder");
        }
        source.data = orv::packs::ReadWholeFile(options.files[i]);
        std::cout << "[" << i + 1 << "/" << options.files.size() << "] " << source.name << " ("
                  << source.data.size() << " bytes)\n";
        sources.push_back(std::move(source));
    }
    std::cout << "compressing " << sources.size() << " entries into " << options.output << "\n" << std::flush;
    int64_t length = orv::ZlibFilesPack::GeneratePack(options.output, sources);
    std::cout << "wrote " << length << " bytes\n";
}

void RunUnpack(const PathPair& paths) {
    std::vector<uint8_t> pack = orv::packs::ReadWholeFile(paths.input);
    // The unpacker writes into existing folders only; make the entries' folders first.
    fs::create_directories(paths.output);
    for (const orv::ZFileInfo& info : ReadIndex(pack)) {
        if (!orv::packs::IsSafeEntryName(info.name)) continue;  // the unpacker refuses it with an error
        fs::path parent = fs::path(info.name).parent_path();
        if (!parent.empty()) fs::create_directories(fs::path(paths.output) / parent);
    }
    orv::packs::ManualRoutineLoop loop;
    orv::CompressManager::SetRoutineStarter(loop.Starter());
    orv::CompressManager::SetPersistentDataPath(paths.output);
    loop.Start(orv::CompressManager::DataReadAndDecompress(std::move(pack)));
    int shown = -1;
    while (loop.RunFrame()) {
        int percent = static_cast<int>(orv::CompressManager::decompressProgress() * 100.0f);
        if (percent > shown) {
            std::cout << "\runpacking " << std::setw(3) << percent << "%" << std::flush;
            shown = percent;
        }
    }
    const auto& infos = orv::CompressManager::compressBase().FileInfos();
    size_t entries = infos ? infos->size() : 0;
    std::cout << "\r";
    orv::CompressManager::SetRoutineStarter(nullptr);
    if (!loop.Errors().empty()) throw std::runtime_error(loop.Errors().front());
    std::cout << "unpacked " << entries << " entries into " << paths.output << "\n";
}

void RunCompress(const PathPair& paths) {
    if (!orv::CompressManager::Compress(paths.input, paths.output)) {
        throw std::runtime_error("cannot compress " + paths.input + " into " + paths.output);
    }
    std::cout << paths.input << " (" << fs::file_size(paths.input) << " bytes) -> " << paths.output << " ("
              << fs::file_size(paths.output) << " bytes)\n";
}

void RunDecompress(const PathPair& paths) {
    int buffers = 0;
    orv::packs::RunToEnd(orv::CompressManager::Decompress(paths.input, paths.output), [&] {
        if (++buffers % 16 == 0) std::cout << "\rdecoded " << buffers << " buffers" << std::flush;
    });
    std::cout << "\r" << paths.input << " -> " << paths.output << " (" << fs::file_size(paths.output)
              << " bytes)\n";
}

void RunList(const std::string& path) {
    std::vector<uint8_t> pack = orv::packs::ReadWholeFile(path);
    std::vector<orv::ZFileInfo> infos = ReadIndex(pack);
    int64_t dataSize = 0;
    std::cout << std::left << std::setw(40) << "name" << std::right << std::setw(12) << "packed"
              << std::setw(12) << "size"
              << "\n";
    for (const orv::ZFileInfo& info : infos) {
        std::cout << std::left << std::setw(40) << info.name << std::right << std::setw(12) << info.cmpSize
                  << std::setw(12) << info.rawSize << "\n";
        dataSize += info.cmpSize;
    }
    orv::ZPackHeader header;
    header.ReadInfos(pack, 0, static_cast<int64_t>(pack.size()));
    std::cout << infos.size() << " entries, index " << header.infosSize << " bytes, data " << dataSize
              << " bytes, file " << pack.size() << " bytes\n";
    if (static_cast<int64_t>(pack.size()) < header.infosSize + dataSize) {
        throw std::runtime_error("the pack is shorter than its index says");
    }
}

}  // namespace

void RegisterPackCommands(CLI::App& app) {
    auto pack = std::make_shared<PackOptions>();
    CLI::App* packCmd =
        app.add_subcommand("pack", "Pack files into one pack (each entry an LZ4 chunk stream)");
    packCmd->add_option("output", pack->output, "Pack file to write")->required();
    packCmd->add_option("files", pack->files, "Files to pack, in entry order")
        ->required()
        ->check(CLI::ExistingFile);
    packCmd->add_option("-n,--name", pack->names,
                        "Entry name per file (default: the file name without extension); "
                        "\"ResourceList\" unpacks to ResourceList.dat, others to <name>.bnd3d");
    packCmd->callback([pack] { RunPack(*pack); });

    auto unpack = std::make_shared<PathPair>();
    CLI::App* unpackCmd = app.add_subcommand("unpack", "Unpack a pack into a folder");
    unpackCmd->add_option("pack", unpack->input, "Pack file")->required()->check(CLI::ExistingFile);
    unpackCmd->add_option("-o,--output", unpack->output, "Folder to unpack into (created if missing)")
        ->required();
    unpackCmd->callback([unpack] { RunUnpack(*unpack); });

    auto compress = std::make_shared<PathPair>();
    CLI::App* compressCmd = app.add_subcommand("compress", "Compress one file into an LZ4 chunk stream");
    compressCmd->add_option("input", compress->input, "File to compress")
        ->required()
        ->check(CLI::ExistingFile);
    compressCmd->add_option("output", compress->output, "Compressed file to write")->required();
    compressCmd->callback([compress] { RunCompress(*compress); });

    auto decompress = std::make_shared<PathPair>();
    CLI::App* decompressCmd = app.add_subcommand("decompress", "Decode one LZ4 chunk stream file");
    decompressCmd->add_option("input", decompress->input, "Compressed file")
        ->required()
        ->check(CLI::ExistingFile);
    decompressCmd->add_option("output", decompress->output, "File to write")->required();
    decompressCmd->callback([decompress] { RunDecompress(*decompress); });

    auto list = std::make_shared<std::string>();
    CLI::App* listCmd = app.add_subcommand("list", "List the entries of a pack");
    listCmd->add_option("pack", *list, "Pack file")->required()->check(CLI::ExistingFile);
    listCmd->callback([list] { RunList(*list); });
}

}  // namespace orvtool
