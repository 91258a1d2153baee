/*
 * Turns a pack entry's name into an output path in two stages. The first looks at the text alone
 * and refuses unsuitable names. The second, in PrepareEntryFile, creates and resolves the save
 * folder, then walks the entry's subfolders from there and compares each existing one with the
 * resolved root. ResolvesInside answers with a bool instead of throwing and treats a path it
 * cannot resolve as not inside.
 */
#include "packs/EntryPath.h"

#include <filesystem>
#include <system_error>

#include "packs/PackError.h"

namespace orv::packs {

namespace fs = std::filesystem;

namespace {

// Compares whole path components, so /a/bc is not inside /a/b although the text starts the same.
// The root counts as inside itself.
bool IsInside(const fs::path& root, const fs::path& resolved) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return r == root.end();
}

[[noreturn]] void RefuseOutside(std::string_view name) {
    throw PackError("Pack entry name \"" + std::string(name) +
                    "\" refused: a link below the save folder leads outside it");
}

[[noreturn]] void FailFolder(const fs::path& folder, const std::string& reason) {
    throw PackError("Cannot create folder \"" + folder.string() + "\": " + reason);
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
    // Checks one component between slashes at a time. For "a/.." the slices are "a" and then "..",
    // which is refused, while "a..b" is a single component and passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string EntryOutputPath(const std::string& saveFolder, std::string_view name,
                            std::string_view extension) {
    if (!IsSafeEntryName(name)) {
        throw PackError("Pack entry name \"" + std::string(name) +
                        "\" refused: it would write outside the save folder");
    }
    std::string path = saveFolder;
    // "out" and "ui/icon" with ".png" give "out/ui/icon.png". An empty folder gets no slash, as
    // that would make the path absolute.
    if (!path.empty() && path.back() != '/') path += '/';
    path.append(name);
    path.append(extension);
    return path;
}

bool ResolvesInside(const std::string& folder, const std::string& path) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return false;
    return IsInside(root, resolved);
}

std::string PrepareEntryFile(const std::string& saveFolder, std::string_view name,
                             std::string_view extension) {
    std::string path = EntryOutputPath(saveFolder, name, extension);
    std::error_code ec;
    fs::path folder = saveFolder.empty() ? fs::path(".") : fs::path(saveFolder);
    // The save folder is ours (a setting, not a downloaded name).
    fs::create_directories(folder, ec);
    // The error of the creation above is not looked at: resolving fails if the folder is still
    // missing, and that is what gets reported.
    fs::path root = fs::canonical(folder, ec);
    if (ec) FailFolder(folder, ec.message());

    // Walk the entry's folders one by one: an existing part is resolved and
    // must stay inside, a missing one is created inside the checked parent.
    fs::path parent = root;
    fs::path relative = fs::path(std::string(name)).parent_path();
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") continue;
        fs::path next = parent / part;
        // Looks at the link itself, so a link whose target is missing is not taken for a missing
        // folder but goes on to canonical, which fails on it.
        fs::file_status status = fs::symlink_status(next, ec);
        if (status.type() == fs::file_type::not_found) {
            if (!fs::create_directory(next, ec) && ec) FailFolder(next, ec.message());
            parent = next;
            continue;
        }
        fs::path resolved = fs::canonical(next, ec);
        if (ec) FailFolder(next, ec.message());
        if (!IsInside(root, resolved)) RefuseOutside(name);
        if (!fs::is_directory(resolved, ec)) FailFolder(next, "a file of that name is in the way");
        parent = resolved;
    }
    fs::path file = parent / fs::path(path).filename();
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        fs::path resolved = fs::weakly_canonical(file, ec);
        if (ec || !IsInside(root, resolved)) RefuseOutside(name);
    }
    return file.string();
}

}  // namespace orv::packs
