#include "packs/EntryPath.h"

#include "packs/PackError.h"

namespace orv::packs {

bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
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
    if (!path.empty() && path.back() != '/') path += '/';
    path.append(name);
    path.append(extension);
    return path;
}

}  // namespace orv::packs
