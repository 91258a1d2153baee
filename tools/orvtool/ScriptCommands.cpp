// encrypt-scripts / decrypt-script: the script files of the update server are
// stored encrypted with the build's key and vector.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "boot/CryptUtils.h"
#include "boot/ProjectSetting.h"
#include "orvtool/Commands.h"
#include "packs/ByteStreams.h"

namespace orvtool {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Through a temporary file renamed into place, so that a failed write
// leaves no partial script.
void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // A bare file name such as out.lua has an empty parent path, so there is no folder to create
    // for it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    orv::packs::FileSink out(path.string());
    out.Write(bytes.data(), bytes.size());
    out.Close();
}

// Holds the option texts until a command runs. A text left empty selects the build's own value;
// otherwise its characters are used as raw bytes, without hex decoding, so 16 ASCII characters
// become 16 bytes.
struct KeyOptions {
    std::string key, iv;
    std::vector<std::uint8_t> Key() const {
        return key.empty() ? orv::ProjectSetting::Project_EnCrypt_Key() : std::vector<std::uint8_t>(key.begin(), key.end());
    }
    std::vector<std::uint8_t> IV() const {
        return iv.empty() ? orv::ProjectSetting::Project_EnCrypt_IV() : std::vector<std::uint8_t>(iv.begin(), iv.end());
    }
};

// CLI11 keeps references to these strings and fills them while parsing, so keys has to outlive
// this call.
void AddKeyOptions(CLI::App* cmd, KeyOptions& keys) {
    cmd->add_option("--key", keys.key, "16-character key text (default: this build's key)");
    cmd->add_option("--iv", keys.iv, "16-character vector text (default: this build's vector)");
}

// Collects the whole file list before writing, so files appearing in an output folder below source
// do not join the walk. The first file that cannot be read or written ends the run with an
// exception; scripts written before it stay in place.
int EncryptFolder(const fs::path& source, const fs::path& output, const KeyOptions& keys) {
    if (!fs::is_directory(source)) throw std::runtime_error(source.string() + " is not a folder");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file() && entry.path().extension() == ".lua") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the progress output the same from run
    // to run.
    std::sort(files.begin(), files.end());
    const auto key = keys.Key(), iv = keys.IV();
    std::size_t done = 0;
    for (const fs::path& file : files) {
        // The path below source is kept, ending included: source/ui/login.lua becomes
        // output/ui/login.lua.
        const fs::path relative = fs::relative(file, source);
        WriteAll(output / relative, orv::CryptUtils::EnCrypt(ReadAll(file), key, iv));
        std::cout << "[" << ++done << "/" << files.size() << "] " << relative.generic_string() << "\n";
    }
    std::cout << "encrypted " << files.size() << " scripts into " << output.string() << "\n";
    return 0;
}

}  // namespace

void RegisterScriptCommands(CLI::App& app) {
    // Static because the callbacks run inside app.parse, after this function has returned. Both
    // commands bind the same keys object, which works because main requires exactly one command
    // per run.
    static fs::path source, output, file;
    static KeyOptions keys;

    CLI::App* encrypt = app.add_subcommand("encrypt-scripts",
                                           "Encrypt every .lua file below a folder into the layout the client reads");
    encrypt->add_option("source", source, "folder of plain .lua sources")->required();
    encrypt->add_option("-o,--output", output, "output folder (the data folder's \"Lua\" folder)")->required();
    AddKeyOptions(encrypt, keys);
    encrypt->callback([] { EncryptFolder(source, output, keys); });

    static std::string decryptOutput = "-";
    CLI::App* decrypt = app.add_subcommand("decrypt-script", "Decrypt one script file and print its text");
    decrypt->add_option("file", file, "encrypted script file")->required();
    decrypt->add_option("-o,--output", decryptOutput, "file to write (default: - for standard output)");
    AddKeyOptions(decrypt, keys);
    decrypt->callback([] {
        std::error_code ec;
        // The error_code overloads do not throw, so a failed lookup also ends in the message built
        // here.
        if (!fs::is_regular_file(file, ec)) {
            throw std::runtime_error(file.string() + ": " + (fs::exists(file, ec) ? "not a file" : "no such file"));
        }
        const auto plain = orv::CryptUtils::DeCrypt(ReadAll(file), keys.Key(), keys.IV());
        if (decryptOutput == "-") {
            // The length comes from the buffer, so zero bytes in the decrypted data do not cut the
            // output short.
            std::cout.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
        } else {
            WriteAll(decryptOutput, plain);
        }
    });
}

}  // namespace orvtool
