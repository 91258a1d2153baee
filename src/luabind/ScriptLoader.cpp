/*
 * Maps script names to files below an ordered list of folders and reads their bytes. AddSearchPath
 * stores each folder absolute and normalised, which the containment test in IsBelow relies on.
 * Read appends the suffix and passes the name to TryRead, where Find picks a file and Load reads
 * it and runs the optional hook. A name matching no file stays an empty result until Read turns it
 * into an error, while a name leaving the folders throws from Find at once.
 */
#include "luabind/ScriptLoader.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "luabind/Error.h"

namespace luabind {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".lua";

// The size test comes first because the subtraction would wrap for a text shorter than the suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// True when `file` (already normalised) lies below `folder`.
bool IsBelow(const fs::path& file, const fs::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty()) continue;  // trailing separator of the folder
        if (f == file.end() || *f != *d) return false;
    }
    // The folder itself does not count: a component must be left over. Comparing components, not
    // characters, keeps "/a/bc" from passing as below "/a/b".
    return f != file.end();
}

bool IsRegularFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

}  // namespace

void ScriptLoader::AddSearchPath(const std::string& folder) {
    std::string_view text = folder;
    if (EndsWith(text, "/?.lua")) text.remove_suffix(6);
    fs::path path(text);
    if (text.empty() || !path.is_absolute()) throw Error(folder + " is not a full path");
    path = path.lexically_normal();
    // lexically_normal keeps a trailing separator: "/a/x/../b/" is "/a/b/" here and becomes
    // "/a/b", so the duplicate test below sees both spellings as one folder.
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
    for (const auto& existing : folders_)
        if (existing == path) return;
    folders_.push_back(std::move(path));
}

std::string ScriptLoader::FileName(std::string_view name) {
    std::string file(name);
    if (!EndsWith(file, kSuffix)) file += kSuffix;
    return file;
}

std::string ScriptLoader::ModuleFileName(std::string_view module) {
    std::string file(module);
    // Dots are replaced before the suffix is added, so its own dot survives; module "a.lua" gives
    // "a/lua.lua".
    for (char& c : file)
        if (c == '.') c = '/';
    return file + std::string(kSuffix);
}

bool ScriptLoader::InsideSearchFolder(const fs::path& file) const {
    for (const auto& folder : folders_)
        if (IsBelow(file, folder)) return true;
    return false;
}

std::optional<fs::path> ScriptLoader::Find(std::string_view fileName, Origin origin) const {
    if (fileName.empty()) return std::nullopt;
    fs::path name(fileName);
    if (name.is_absolute()) {
        fs::path normal = name.lexically_normal();
        if (origin == Origin::Script && !InsideSearchFolder(normal))
            throw ScriptError("script " + std::string(fileName) + " is outside the script folders");
        // A native name is used as written, because dropping ".." textually can name another file
        // when a symbolic link is involved.
        if (IsRegularFile(origin == Origin::Native ? name : normal))
            return origin == Origin::Native ? name : normal;
        return std::nullopt;
    }
    for (const auto& folder : folders_) {
        fs::path candidate = (folder / name).lexically_normal();
        // Applies to native callers too: with folder "/s", "../x.lua" gives "/x.lua" and throws
        // without trying later folders.
        if (!IsBelow(candidate, folder))
            throw ScriptError("script " + std::string(fileName) + " is outside the script folders");
        if (IsRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

ScriptLoader::Script ScriptLoader::Load(const fs::path& file, std::string chunkName) const {
    // Binary mode hands the hook the stored bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError("cannot read script " + file.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ScriptError("cannot read script " + file.string());
    if (hook_) bytes = hook_(file, std::move(bytes));
    return Script{file, std::move(chunkName), std::move(bytes)};
}

std::optional<ScriptLoader::Script> ScriptLoader::TryRead(std::string_view fileName, Origin origin) const {
    auto file = Find(fileName, origin);
    if (!file) return std::nullopt;
    return Load(*file, "@" + std::string(fileName));
}

ScriptLoader::Script ScriptLoader::Read(std::string_view name, Origin origin) const {
    auto script = TryRead(FileName(name), origin);
    if (!script) throw ScriptError("cannot find script " + std::string(name));
    return std::move(*script);
}

}  // namespace luabind
