// Role parts (what a role picture draws) and colour parts (which run of 16
// palette entries a colour belongs to).
#pragma once

#include <cstdint>
#include <string>

namespace orv {

enum class ERolePart : int32_t {
    None = 0,
    Body = 1,
    Helm = 2,
    Hair = 3,
    Clothes = 4,
    Boots = 5,
    Weapon = 6,
    Wrist = 7,
    Cape = 8,
    BathBody = 9,
    BathHair = 10,
    BathHelm = 11,
    KissBody = 12,
    KissHair = 13,
    Shadow = 14,
    BigHead = 15,
    SmallHead = 16,
};

inline constexpr int ROLE_PART_COUNT = 17;

enum class EColorPart : int32_t {
    Helm = 1,
    Hair = 2,
    Skin = 3,
    Clothes = 4,
    Orna1 = 5,
    Orna2 = 6,
    Orna3 = 7,
    Orna4 = 8,
    Boots = 9,
    Weapon = 10,
    WeaponOrna = 11,
    Wrist = 12,
    Eye = 13,
    Cape = 14,
    Shadow = 15,
};

// The enumeration's name ("Hair"); the decimal value for values outside it.
std::string RolePartName(ERolePart part);
std::string ColorPartName(EColorPart part);

}  // namespace orv
