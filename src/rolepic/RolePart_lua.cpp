// ERolePart and EColorPart for the scripts: tables of name -> number.
#include "luabind/State.h"
#include "rolepic/RolePart.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

void RegisterRolePartBindings(luabind::State& lua) {
    /// @lua ERolePart -- None 0, Body 1, Helm 2, Hair 3, Clothes 4, Boots 5, Weapon 6, Wrist 7, Cape 8,
    /// BathBody 9, BathHair 10, BathHelm 11, KissBody 12, KissHair 13, Shadow 14, BigHead 15, SmallHead 16
    lua.Enum<ERolePart>("ERolePart")
        .Value("None", ERolePart::None)
        .Value("Body", ERolePart::Body)
        .Value("Helm", ERolePart::Helm)
        .Value("Hair", ERolePart::Hair)
        .Value("Clothes", ERolePart::Clothes)
        .Value("Boots", ERolePart::Boots)
        .Value("Weapon", ERolePart::Weapon)
        .Value("Wrist", ERolePart::Wrist)
        .Value("Cape", ERolePart::Cape)
        .Value("BathBody", ERolePart::BathBody)
        .Value("BathHair", ERolePart::BathHair)
        .Value("BathHelm", ERolePart::BathHelm)
        .Value("KissBody", ERolePart::KissBody)
        .Value("KissHair", ERolePart::KissHair)
        .Value("Shadow", ERolePart::Shadow)
        .Value("BigHead", ERolePart::BigHead)
        .Value("SmallHead", ERolePart::SmallHead);

    /// @lua EColorPart -- Helm 1, Hair 2, Skin 3, Clothes 4, Orna1 5 .. Orna4 8, Boots 9, Weapon 10,
    /// WeaponOrna 11, Wrist 12, Eye 13, Cape 14, Shadow 15 (the colour part of KelColor.Tint)
    lua.Enum<EColorPart>("EColorPart")
        .Value("Helm", EColorPart::Helm)
        .Value("Hair", EColorPart::Hair)
        .Value("Skin", EColorPart::Skin)
        .Value("Clothes", EColorPart::Clothes)
        .Value("Orna1", EColorPart::Orna1)
        .Value("Orna2", EColorPart::Orna2)
        .Value("Orna3", EColorPart::Orna3)
        .Value("Orna4", EColorPart::Orna4)
        .Value("Boots", EColorPart::Boots)
        .Value("Weapon", EColorPart::Weapon)
        .Value("WeaponOrna", EColorPart::WeaponOrna)
        .Value("Wrist", EColorPart::Wrist)
        .Value("Eye", EColorPart::Eye)
        .Value("Cape", EColorPart::Cape)
        .Value("Shadow", EColorPart::Shadow);
}

}  // namespace orv
