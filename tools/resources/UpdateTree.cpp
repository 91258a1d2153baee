/*
 * Builds one resource version of the served tree: the version file, the optional download page,
 * the encrypted scripts with their digest list, and the packed content through WriteContentTree.
 * Each script is read whole, encrypted, stored, and given a list line whose digest covers the
 * encrypted bytes. LuaScripts.dat goes out after the scripts it names. The version name and the
 * scripts folder are checked before anything is written.
 */
#include "resources/UpdateTree.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot/CryptUtils.h"
#include "boot/ExtensionUtil.h"
#include "boot/ProjectSetting.h"
#include "resources/ContentTree.h"

namespace orvtool {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing by hand brings a failed write, such as a full disk, to light before the rename;
        // the stream's destructor would swallow it.
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    // The block above has closed the stream by now, so the name only ever receives a fully written
    // file.
    fs::rename(temp, path);
}

// Accepts a name that stays one folder below its parent: "1.0.3" passes, while "a/b", "." and
// "1..3" do not. The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative
// control characters.
bool SafeFolderName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

}  // namespace

std::size_t WriteUpdateTree(const UpdateTreeOptions& options) {
    if (!SafeFolderName(options.dataVersion))
        throw std::runtime_error("resource version \"" + options.dataVersion + "\" is not a single folder name");
    if (!fs::is_directory(options.scripts)) throw std::runtime_error(options.scripts.string() + " is not a folder");
    const fs::path live = options.output / "live";

    nlohmann::json versions = nlohmann::json::array();
    versions.push_back({{"ExeVer", options.appVersion}, {"DataVer", options.dataVersion}});
    WriteAll(live / "ResourcePath_ANDROID.dat", versions.dump(2));
    if (!options.downloadPage.empty()) {
        nlohmann::json pages = nlohmann::json::array();
        pages.push_back({{"Platform", orv::ProjectSetting::Project_DownloadPlatform}, {"Url", options.downloadPage}});
        WriteAll(live / "APP_DownloadPath.dat", pages.dump(2));
    }

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(options.scripts))
        if (entry.is_regular_file() && entry.path().extension() == ".lua") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting gives the same list for the same sources.
    std::sort(files.begin(), files.end());
    const fs::path folder = live / options.dataVersion / "LuaScripts";
    const auto key = orv::ProjectSetting::Project_EnCrypt_Key(), iv = orv::ProjectSetting::Project_EnCrypt_IV();
    std::string list;
    for (const fs::path& file : files) {
        // The same name serves the list and the stored path, with forward slashes on every
        // platform: ui/Main.lua below the scripts folder becomes "Lua/ui/Main.lua".
        const std::string name = "Lua/" + fs::relative(file, options.scripts).generic_string();
        const std::vector<std::uint8_t> encrypted = orv::CryptUtils::EnCrypt(ReadAll(file), key, iv);
        WriteAll(folder / name, std::string(encrypted.begin(), encrypted.end()));
        if (!list.empty()) list += "\n";
        list += name + "|" + orv::ExtensionUtil::MD5(encrypted);
    }
    WriteAll(folder / "LuaScripts.dat", list + "\n");
    if (!options.content.empty()) WriteContentTree(options.content, live / options.dataVersion, options.dataVersion);
    return files.size();
}

}  // namespace orvtool
