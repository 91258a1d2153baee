/*
 * Reduces a path to its file name without the last extension: "ui/a.b.png" gives "a.b", a name
 * without a dot nothing.
 */
#include "resources/loads/AssetRequest.h"

namespace orv {

std::string AssetKey(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view file = (slash == std::string_view::npos || slash == 0) ? path : path.substr(slash + 1);
    const auto dot = file.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(file.substr(0, dot));
}

}  // namespace orv
