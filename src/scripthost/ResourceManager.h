// The framework's asset-bundle manager ("ResourceManager"; bound for
// scripts, not made by the start-up). Its manifest is never loaded, and the
// engine has no prefab copies yet, so loading goes through one seam: a
// PrefabLoader that finds the assets and hands back ready copies. Without a
// loader, LoadPrefab logs an error and answers with nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Base.h"

namespace engine {
class GameObject;
}

namespace orv {

class ResourceManager : public Manager {
public:
    using Loaded = std::function<void(const std::vector<engine::GameObject*>& objects)>;
    using PrefabLoader =
        std::function<void(const std::string& bundle, const std::vector<std::string>& assets, Loaded done)>;
    static void SetPrefabLoader(PrefabLoader loader);

    // Calls initOK at once; loads nothing.
    void Initialize(const std::string& manifestName, const std::function<void()>& initOK);
    void LoadBinary(const std::string& /*dataName*/, const std::function<void()>& /*func*/) {}
    void LoadPrefab(const std::string& bundle, const std::vector<std::string>& assets, Loaded done);
    void UnloadAssetBundle(const std::string& bundle, bool isThorough);

    // Lower-cased name with the bundle extension ("Login" -> "login.bnd3d").
    static std::string BundleName(const std::string& name);
};

}  // namespace orv
