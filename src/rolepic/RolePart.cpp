/*
 * Turns part numbers into display names through tables indexed by the enum value, so the table
 * order must follow the enumerations.
 */
#include "rolepic/RolePart.h"

#include <array>

namespace orv {

std::string RolePartName(ERolePart part) {
    static constexpr std::array<const char*, ROLE_PART_COUNT> names = {
        "None",     "Body",     "Helm",     "Hair",     "Clothes", "Boots",   "Weapon",  "Wrist",    "Cape",
        "BathBody", "BathHair", "BathHelm", "KissBody", "KissHair", "Shadow", "BigHead", "SmallHead"};
    auto v = static_cast<int32_t>(part);
    if (v < 0 || v >= ROLE_PART_COUNT) return std::to_string(v);
    return names[static_cast<size_t>(v)];
}

std::string ColorPartName(EColorPart part) {
    static constexpr std::array<const char*, 16> names = {
        "",      "Helm",  "Hair",  "Skin",   "Clothes",    "Orna1", "Orna2", "Orna3",
        "Orna4", "Boots", "Weapon", "WeaponOrna", "Wrist", "Eye",   "Cape",  "Shadow"};
    auto v = static_cast<int32_t>(part);
    // Colour parts start at 1, and slot 0 only keeps index and value equal: 1 gives "Helm", while
    // 0 and 16 give "0" and "16".
    if (v < 1 || v > 15) return std::to_string(v);
    return names[static_cast<size_t>(v)];
}

}  // namespace orv
