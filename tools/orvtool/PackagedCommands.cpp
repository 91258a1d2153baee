// The application's packaged read-only resources (the built-in resources):
//   orvtool packaged-resources <source folder> -o <output folder>
// copies the source tree and checks every prefab file on the way: it must
// parse, and every asset it names must be a file of the tree. A problem
// stops the build with the file and the reason.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefab/PrefabJson.h"
#include "orvtool/Commands.h"
#include "orvtool/ToolIO.h"

namespace fs = std::filesystem;

namespace orvtool {

namespace {

constexpr std::string_view kPrefabSuffix = ".prefab.json";

bool IsPrefab(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > kPrefabSuffix.size() && name.ends_with(kPrefabSuffix);
}

// The names a built-in resource answers to: its path below the folder
// without the extension ("ui/logo" for ui/logo.png).
std::set<std::string> ResourceNames(const std::vector<fs::path>& files) {
    std::set<std::string> names;
    for (const fs::path& f : files) {
        fs::path stem = f;
        stem.replace_extension();
        if (IsPrefab(f)) stem.replace_extension();  // "x.prefab.json" -> "x"
        names.insert(stem.generic_string());
    }
    return names;
}

void CheckPrefab(const fs::path& file, const std::string& shownName, const std::set<std::string>& names) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> missing;
    std::string error;
    auto read = engine::ReadPrefabJson(
        bytes,
        [&](const std::string& name, engine::AssetKind) -> engine::Object* {
            if (!names.count(name)) missing.push_back(name);
            return nullptr;  // the tool only checks that the asset exists
        },
        error);
    if (!read) throw std::runtime_error(shownName + ": not a prefab: " + error);
    for (const std::string& name : missing)
        throw std::runtime_error(shownName + ": names the asset \"" + EscapeName(name) +
                                 "\", which is no file of the folder");
}

}  // namespace

void RegisterPackagedCommands(CLI::App& app) {
    auto source = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    auto* cmd = app.add_subcommand("packaged-resources",
                                   "copy the application's built-in resources, checking every prefab file");
    cmd->add_option("source", *source, "folder of built-in resource sources")->required()->check(CLI::ExistingDirectory);
    cmd->add_option("-o,--output", *output, "folder to write (replaced)")->required();
    cmd->callback([source, output] {
        const fs::path from = fs::canonical(*source);
        std::vector<fs::path> files;  // relative to the source folder
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_symlink()) throw std::runtime_error(it->path().string() + ": links are not packaged");
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), from));
        }
        const std::set<std::string> names = ResourceNames(files);
        for (const fs::path& f : files)
            if (IsPrefab(f)) CheckPrefab(from / f, f.generic_string(), names);

        const fs::path to = *output;
        fs::remove_all(to);
        for (const fs::path& f : files) {
            fs::create_directories((to / f).parent_path());
            fs::copy_file(from / f, to / f, fs::copy_options::overwrite_existing);
        }
        std::cout << "packaged-resources: " << files.size() << " files -> " << to.string() << "\n";
    });
}

}  // namespace orvtool
