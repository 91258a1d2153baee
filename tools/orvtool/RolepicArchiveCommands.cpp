// orvtool rolepic-archive | rolepic-firstpack | rolepic-pack-list |
// rolepic-verify: role picture archives from a folder of loose pictures,
// the packaged first pack, the image pack list "Jma.dat" with its LZ4-packed
// archives for the update server, and a check of archive indexes.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/ExtensionUtil.h"
#include "orvtool/Commands.h"
#include "packs/CompressManager.h"
#include "rolepic/JmaIndex.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RolePictureFolder.h"

namespace orvtool {

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders, then replaces the file. A bare file name has no parent path,
// and create_directories would fail on the empty path, hence the test. An open that failed leaves
// the stream in a failed state, so the check after the write reports it as well.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened throws, while an empty file gives an empty vector.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shared by two commands, but only RunArchive reads package; the first pack is always written as
// package 0.
struct ArchiveOptions {
    std::string pictures, output;
    int package = 1;
};

struct PackListOptions {
    std::string server, list = "Jma.dat";
    std::vector<std::string> archives;
};

// The casts to 16 bits lose nothing because the --package option admits 1 to 65535 only. A new
// caller has to keep to that range itself.
void RunArchive(const ArchiveOptions& o) {
    const auto entries = orv::tools::ReadRolePictureFolder(o.pictures);
    const fs::path out = fs::path(o.output) / "Jma" / orv::JmaFileName(static_cast<uint16_t>(o.package));
    // The same package number goes into the archive and into its file name, so the two agree.
    const auto bytes = orv::tools::WriteJmxa(static_cast<uint16_t>(o.package), entries);
    WriteFile(out, bytes);
    std::cout << out.string() << ": " << entries.size() << " pictures, " << bytes.size() << " bytes\n";
}

// The pack and its index come from a single WriteFirstPack call and describe the same entries.
// They have to be delivered together; an index from another run need not match the pack.
void RunFirstPack(const ArchiveOptions& o) {
    const auto entries = orv::tools::ReadRolePictureFolder(o.pictures);
    const auto pack = orv::tools::WriteFirstPack(entries);
    const fs::path packPath = fs::path(o.output) / "FirstPack" / "JMA_FIRSTPACK";
    const fs::path indexPath = fs::path(o.output) / "Jma" / orv::JmaFileName(0);
    WriteFile(packPath, pack.packBytes);
    WriteFile(indexPath, pack.indexArchive);
    std::cout << packPath.string() << ": " << entries.size() << " pictures; index " << indexPath.string() << "\n";
}

// Each archive is packed to <server>/Jma/<name>.lz4 and listed as
// "Jma/<name>|MD5|size|packed size", the image pack list's line.
void RunPackList(const PackListOptions& o) {
    std::string list;
    for (const auto& archive : o.archives) {
        const auto bytes = ReadFile(archive);
        // Only the file name of the archive is kept, so "build/JMA_00001.jmxa" is listed as
        // "Jma/JMA_00001.jmxa" and packed to that path with ".lz4" added, below the server folder.
        const std::string name = "Jma/" + fs::path(archive).filename().string();
        const fs::path packed = fs::path(o.server) / (name + ".lz4");
        fs::create_directories(packed.parent_path());
        if (!orv::CompressManager::Compress(bytes, packed.string()))
            throw std::runtime_error("cannot pack " + archive + " into " + packed.string());
        // The MD5 and the first size are those of the unpacked archive; the second size is that of
        // the .lz4 file. The latter can only be asked for once Compress has written it. An archive
        // of 5000 bytes packed to 3200 gives a line ending in "|5000|3200".
        list += name + "|" + orv::ExtensionUtil::MD5(bytes) + "|" + std::to_string(bytes.size()) + "|" +
                std::to_string(fs::file_size(packed)) + "\n";
    }
    const fs::path listPath = fs::path(o.server) / o.list;
    // The list is written after all archives are packed. If one of them fails, the exception
    // leaves an earlier list as it was, so no new list names an archive that was not packed.
    WriteFile(listPath, std::vector<uint8_t>(list.begin(), list.end()));
    std::cout << listPath.string() << ": " << o.archives.size() << " archives\n";
}

// Each archive has its own try block, so one broken archive does not hide the state of those after
// it. The exception at the end makes the command as a whole fail when at least one was broken.
void RunVerify(const std::vector<std::string>& archives) {
    size_t broken = 0;
    for (const auto& archive : archives) {
        try {
            const auto check = orv::tools::VerifyArchive(archive);
            std::cout << archive << ": " << check.entries << " entries, " << check.picturesRead
                      << " pictures read\n";
        } catch (const std::exception& e) {
            std::cout << archive << ": broken: " << e.what() << "\n";
            ++broken;
        }
    }
    if (broken > 0) throw std::runtime_error(std::to_string(broken) + " broken archive(s)");
}

}  // namespace

void RegisterRolepicArchiveCommands(CLI::App& app) {
    // The callbacks share ownership of their option structs, since parsing writes to the fields
    // only after registration is over.
    auto archive = std::make_shared<ArchiveOptions>();
    auto* archiveCmd = app.add_subcommand("rolepic-archive", "write a .jmxa archive from a folder of loose role pictures");
    archiveCmd->add_option("pictures", archive->pictures, "folder of <Part>_<id>.jmp/.jxt (or its parent)")->required();
    archiveCmd->add_option("output", archive->output, "output folder (the archive goes to Jma/)")->required();
    // 0 is left out of the range because that package number belongs to the index
    // rolepic-firstpack writes.
    archiveCmd->add_option("--package", archive->package, "package number 1..65535")->check(CLI::Range(1, 65535));
    archiveCmd->callback([archive] { RunArchive(*archive); });

    auto first = std::make_shared<ArchiveOptions>();
    auto* firstCmd = app.add_subcommand("rolepic-firstpack",
                                        "write the packaged first pack (FirstPack/JMA_FIRSTPACK) and its index Jma/JMA_00000.jmxa");
    firstCmd->add_option("pictures", first->pictures, "folder of <Part>_<id>.jmp/.jxt (or its parent)")->required();
    firstCmd->add_option("output", first->output, "output folder")->required();
    firstCmd->callback([first] { RunFirstPack(*first); });

    auto packList = std::make_shared<PackListOptions>();
    auto* listCmd = app.add_subcommand("rolepic-pack-list",
                                       "pack archives for the update server and write their image pack list");
    listCmd->add_option("server", packList->server, "the server's packed-resources folder")->required();
    // ExistingFile is checked during parsing, so a mistyped archive name stops the command before
    // it packs anything.
    listCmd->add_option("archives", packList->archives, "archives to list")->required()->check(CLI::ExistingFile);
    listCmd->add_option("--list", packList->list, "list name (default Jma.dat)");
    listCmd->callback([packList] { RunPackList(*packList); });

    auto verify = std::make_shared<std::vector<std::string>>();
    auto* verifyCmd = app.add_subcommand("rolepic-verify", "read every archive's index and the pictures it holds");
    verifyCmd->add_option("archives", *verify, "archives")->required()->check(CLI::ExistingFile);
    verifyCmd->callback([verify] { RunVerify(*verify); });
}

}  // namespace orvtool
