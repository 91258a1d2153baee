// RolePicManager for the scripts: the archive index and picture reads.
#include <memory>
#include <optional>
#include <vector>

#include "luabind/State.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

std::shared_ptr<Jmp> GetAll(ERolePart part, uint16_t picId) { return RolePicManager::Get(part, picId, std::nullopt); }

}  // namespace

void RegisterRolePicManagerBindings(luabind::State& lua) {
    lua.Class<RolePicManager>("RolePicManager")
        /// @lua RolePicManager.Init() -- rebuilds the index from every archive of the "Jma" folder
        /// A broken archive is logged and skipped; ends with "Import All JMA Finished !!" and a count per part.
        .Static("Init", &RolePicManager::Init)
        /// @lua RolePicManager.Clear() -- empties the index and closes the open archive
        .Static("Clear", &RolePicManager::Clear)
        /// @lua RolePicManager.Get(rolePart, picId [, actions]) -> Jmp | nil
        /// Reads one role picture (only the poses in actions; nil: all). nil for id 0 and for ids the index
        /// lacks (logged). Raises an error before Init or after Clear, and for a missing archive.
        .Static("Get", &GetAll)
        .Static("Get", &RolePicManager::Get)
        /// @lua RolePicManager.GetJMP(rolePart, picId [, actions]) -> Jmp | nil -- the same as Get
        .Static("GetJMP", &GetAll)
        .Static("GetJMP", &RolePicManager::GetJMP);
}

}  // namespace orv
