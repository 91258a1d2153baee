/*
 * Forwards the boot seam to the static functions and flags of OrvResourceManager; the adapter
 * holds no state, so its instances are interchangeable.
 */
#include "boot/sequence/ResourceManagerBoot.h"

#include "resources/OrvResourceManager.h"

namespace orv {

void ResourceManagerBoot::Initialize() { OrvResourceManager::Initialize(); }
bool ResourceManagerBoot::initialized() const { return OrvResourceManager::initialized; }
void ResourceManagerBoot::UpdateLuaScripts() { OrvResourceManager::UpdateLuaScripts(); }
bool ResourceManagerBoot::luaInitialized() const { return OrvResourceManager::luaInitialized; }

}  // namespace orv
