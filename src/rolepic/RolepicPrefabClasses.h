// Declares the character drawer to the prefab class registry, so a screen's
// prefab can hold the picture element a character is drawn on (and copies
// of it keep their drawer). The parts and tints stay a script's request.
// Idempotent; called at start-up.
#pragma once

namespace orv {

void RegisterRolepicPrefabClasses();

}  // namespace orv
