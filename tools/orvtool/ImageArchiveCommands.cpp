// orvtool image-archive | image-pack-list | image-verify | image-fuzz-seeds:
// picture archives (".jmg" for the "ETCJmg" folder, ".pmg" for "ETCPmg")
// written from a folder of PNG files in one of the stored texture formats,
// their image pack list ("ETCJmg.dat" / "ETCPmg.dat") with the LZ4-packed
// archives for the update server, a check that reads every index and entry,
// and the seeds of the archive fuzzer.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/ExtensionUtil.h"
#include "engine/gfx/ImageFile.h"
#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"
#include "packs/CompressManager.h"
#include "rolepic/ArchiveStream.h"
#include "rolepic/images/ImageArchiveFormat.h"
#include "rolepic/images/ImageArchiveWriter.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;
using engine::TextureFormat;

// Turns folders of PNG pictures into picture archives, packs finished archives for a server,
// checks them, and writes fuzzer seeds. Building decodes each picture to RGBA, encodes it in the
// chosen format and writes all items as one archive in memory before a file is touched. Packing
// and building both take the archive's kind from its extension through FolderOf. Verifying reads
// archives through a file reader and decodes the entries one by one. This helper creates the
// parent folder and replaces an existing file, and the archives, lists and seeds all go through
// it.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Loads the whole file into memory; binary mode keeps the bytes unchanged on Windows. An empty
// file gives an empty vector, not an error.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built once, on the first call. The map is ordered by key, so WriteFuzzSeeds meets the formats as
// Alpha8, RGB24, RGB565, RGBA32, RGBA4444, and this fixes the seed numbers. The keys must agree
// with the names that the --format option accepts.
const std::map<std::string, TextureFormat>& FormatNames() {
    static const std::map<std::string, TextureFormat> names{{"RGBA32", TextureFormat::RGBA32},
                                                           {"RGB24", TextureFormat::RGB24},
                                                           {"RGB565", TextureFormat::RGB565},
                                                           {"RGBA4444", TextureFormat::RGBA4444},
                                                           {"Alpha8", TextureFormat::Alpha8}};
    return names;
}

// "ETCJmg" for ".jmg", "ETCPmg" for ".pmg".
std::string FolderOf(const fs::path& archive) {
    // The comparison is exact, so ".JMG" is refused like any other ending.
    const std::string ext = archive.extension().string();
    if (ext == ".jmg") return "ETCJmg";
    if (ext == ".pmg") return "ETCPmg";
    throw UsageError("archive " + EscapeName(archive.filename().string()) + " must end in .jmg or .pmg");
}

struct ArchiveOptions {
    std::string pictures, output, format = "RGBA32";
};

// Every *.png of the folder, in name order, stored as <stem><archive ext>.
void RunArchive(const ArchiveOptions& o) {
    const fs::path out(o.output);
    // Called only for its exception: a wrong extension is refused before any picture is read.
    FolderOf(out);
    // The option check admits just the names in the map, and the default is one of them, so at()
    // finds its key.
    const TextureFormat format = FormatNames().at(o.format);
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(o.pictures))
        if (item.is_regular_file() && item.path().extension() == ".png") files.push_back(item.path());
    // directory_iterator gives no fixed order; sorting makes the same folder produce the same
    // order of entries.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no .png pictures in " + o.pictures);
    std::vector<orv::ImageArchiveItem> items;
    for (const auto& file : files) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!engine::ReadImageRGBA(file.string(), w, h, rgba)) throw std::runtime_error("cannot read " + file.string());
        // The entry takes the archive's extension, not the picture's: "hero.png" written into
        // "a.jmg" is stored as "hero.jmg".
        items.push_back({file.stem().string() + out.extension().string(), format, w, h,
                         orv::EncodePixels(rgba, w, h, format)});
    }
    const auto bytes = orv::WriteImageArchive(items);
    WriteFile(out, bytes);
    std::cout << out.string() << ": " << items.size() << " pictures as " << o.format << ", " << bytes.size()
              << " bytes\n";
}

struct PackListOptions {
    std::string server;
    std::vector<std::string> archives;
};

// Each archive is packed to <server>/<folder>/<name>.lz4 and listed in
// <server>/<folder>.dat as "<folder>/<name>|MD5|size|packed size".
void RunPackList(const PackListOptions& o) {
    // The lists are collected first and written after the last archive is packed, so a failure on
    // the way leaves the .dat files untouched, though .lz4 files already packed stay.
    std::map<std::string, std::string> lists;  // folder -> list text
    for (const auto& archive : o.archives) {
        const std::string folder = FolderOf(archive);
        const auto bytes = ReadFile(archive);
        orv::ReadImageIndex(bytes, bytes.size(), archive);  // only whole archives go out
        const std::string name = folder + "/" + fs::path(archive).filename().string();
        const fs::path packed = fs::path(o.server) / (name + ".lz4");
        fs::create_directories(packed.parent_path());
        if (!orv::CompressManager::Compress(bytes, packed.string()))
            throw std::runtime_error("cannot pack " + archive + " into " + packed.string());
        // Digest and first size describe the unpacked archive, the last number the packed file:
        // "a.jmg" of 1000 bytes packed to 600 gives "ETCJmg/a.jmg", its MD5, 1000 and 600. The
        // packed file must exist by now, as its size is read from disk.
        lists[folder] += name + "|" + orv::ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()) + "|" +
                         std::to_string(fs::file_size(packed)) + "\n";
    }
    for (const auto& [folder, text] : lists) {
        const fs::path listPath = fs::path(o.server) / (folder + ".dat");
        // The list is replaced, not extended, so it names just the archives given in this run.
        WriteFile(listPath, std::vector<uint8_t>(text.begin(), text.end()));
        std::cout << listPath.string() << ": written\n";
    }
}

// A broken archive does not stop the run: it is reported and counted, and the next one is checked.
// Within one archive the first unreadable entry ends the check.
void RunVerify(const std::vector<std::string>& archives) {
    size_t broken = 0;
    for (const auto& path : archives) {
        try {
            orv::FileArchive archive(path);
            const auto infos = orv::ReadImageIndex(archive, path);
            for (const auto& info : infos) {
                try {
                    // The decoded picture is dropped; reading and decoding without an exception is
                    // the test.
                    orv::DecodeImageEntry(orv::ReadImageEntryBytes(archive, info));
                } catch (const std::exception& e) {
                    // Adds the entry's name and passes the error to the outer handler, which
                    // counts the archive once.
                    throw std::runtime_error("entry " + EscapeName(info.name) + ": " + e.what());
                }
            }
            std::cout << path << ": " << infos.size() << " entries, all readable\n";
        } catch (const std::exception& e) {
            std::cout << path << ": broken: " << e.what() << "\n";
            ++broken;
        }
    }
    // Thrown after the last archive, so the command fails with all results already printed.
    if (broken > 0) throw std::runtime_error(std::to_string(broken) + " broken archive(s)");
}

// Small valid archives of each stored format plus a few damaged ones.
size_t WriteFuzzSeeds(const fs::path& folder) {
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<orv::ImageArchiveItem> items;
    for (const auto& [name, format] : FormatNames()) {
        const int w = 3, h = 2;
        // 3 x 2 pixels of 4 bytes make 24 bytes, all with the same value.
        std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0x7F);
        items.push_back({name + ".jmg", format, w, h, orv::EncodePixels(rgba, w, h, format)});
        // Each format gets an archive of its own, while items keeps growing for the mixed archive
        // written after the loop.
        seeds.push_back(orv::WriteImageArchive({items.back()}));
    }
    // ETC2 RGBA8 stores a 4x4 block in 16 bytes, so this is exactly one block, given directly as
    // stored data without EncodePixels.
    items.push_back({"etc.pmg", TextureFormat::ETC2_RGBA8, 4, 4, std::vector<uint8_t>(16, 0x11)});
    seeds.push_back(orv::WriteImageArchive(items));
    auto cut = seeds.back();
    // Keeps the first half of the mixed archive's bytes, which gives a truncated input.
    cut.resize(cut.size() / 2);
    seeds.push_back(cut);
    // An archive without entries. With five formats, the mixed archive and the cut one, this makes
    // eight seeds, seed-0 to seed-7.
    seeds.push_back(orv::WriteImageArchive({}));
    fs::create_directories(folder);
    for (size_t i = 0; i < seeds.size(); ++i) WriteFile(folder / ("seed-" + std::to_string(i)), seeds[i]);
    return seeds.size();
}

}  // namespace

void RegisterImageArchiveCommands(CLI::App& app) {
    auto archive = std::make_shared<ArchiveOptions>();
    auto* archiveCmd =
        app.add_subcommand("image-archive", "write a .jmg or .pmg picture archive from a folder of PNG files");
    archiveCmd->add_option("pictures", archive->pictures, "folder of <name>.png")->required()->check(CLI::ExistingDirectory);
    archiveCmd->add_option("output", archive->output, "archive to write (ends in .jmg or .pmg)")->required();
    archiveCmd->add_option("--format", archive->format, "stored texture format: RGBA32 (default), RGB24, RGB565, RGBA4444, Alpha8")
        ->check(CLI::IsMember({"RGBA32", "RGB24", "RGB565", "RGBA4444", "Alpha8"}));
    archiveCmd->callback([archive] { RunArchive(*archive); });

    auto packList = std::make_shared<PackListOptions>();
    auto* listCmd = app.add_subcommand("image-pack-list",
                                       "pack picture archives for the update server and write ETCJmg.dat / ETCPmg.dat");
    // Not required to exist, since RunPackList creates the folders it writes into.
    listCmd->add_option("server", packList->server, "the server's packed-resources folder")->required();
    listCmd->add_option("archives", packList->archives, ".jmg and .pmg archives")->required()->check(CLI::ExistingFile);
    listCmd->callback([packList] { RunPackList(*packList); });

    auto verify = std::make_shared<std::vector<std::string>>();
    auto* verifyCmd = app.add_subcommand("image-verify", "read every picture archive's index and every entry it lists");
    // CLI11 keeps a reference to the vector and fills it during parsing; the callback's copy of
    // the shared_ptr keeps it alive until then.
    verifyCmd->add_option("archives", *verify, "archives")->required()->check(CLI::ExistingFile);
    verifyCmd->callback([verify] { RunVerify(*verify); });

    auto seeds = std::make_shared<std::string>();
    auto* seedsCmd = app.add_subcommand("image-fuzz-seeds", "write the seed inputs of the picture archive fuzzer");
    seedsCmd->add_option("-o,--output", *seeds, "output folder")->required();
    seedsCmd->callback([seeds] { std::cout << "wrote " << WriteFuzzSeeds(*seeds) << " seeds to " << *seeds << "\n"; });
}

}  // namespace orvtool
