// The queued asset load the atlas and particle managers use: a request for an
// asset by name under a lock name, answered in a later frame with the asset
// (or null). The resource manager installs its own loader; until one is
// installed, requests are answered from the built-in resources one frame
// later, requests for the same name in one frame merged into one load.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace orv {

using AssetAnswer = std::function<void(const std::string& assetName, engine::Object* asset)>;

class QueuedAssetLoad {
public:
    using Loader = std::function<void(const std::string& assetName, const std::string& lockName, AssetAnswer answer)>;

    static void Request(const std::string& assetName, const std::string& lockName, AssetAnswer answer);
    // Replaces the loader (null: the built-in default).
    static void SetLoader(Loader loader);
    // Loads the default loader made (tests count them).
    static int DefaultLoadCount();
    static void Reset();
};

}  // namespace orv
