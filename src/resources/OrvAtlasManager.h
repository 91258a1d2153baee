// UI sprites by atlas and sprite name. The authored asset "Atlas" (locked
// under "UI") lists sprites with the atlas each belongs to, in two parallel
// lists; Initialize loads it and builds the lookup table, the first sprite of
// a name winning within an atlas.
//
// In bundles the asset is a data object whose JSON holds the two lists, the
// sprites named by their asset names: {"atlasNames": [...], "sprites": [...]};
// those names are resolved through the sprite resolver (built-in resources
// unless the resource manager installs its own).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {
class Sprite;
}

namespace orv {

class OrvAtlasManager final : public engine::Object {
public:
    using SpriteResolver = std::function<engine::Sprite*(const std::string& spriteAssetName)>;

    // Made in the current engine, which owns it until it is destroyed.
    static OrvAtlasManager* Create();
    // Reads the lists of a data object; entries that do not resolve stay empty.
    static OrvAtlasManager* FromData(const engine::Object& asset);

    std::vector<std::string> atlasNames;
    std::vector<engine::Ref<engine::Sprite>> sprites;

    void Add(const std::string& atlasName, engine::Sprite* sprite);

    static bool initialized;
    static engine::Ref<OrvAtlasManager> instance;
    static std::map<std::string, std::map<std::string, engine::Ref<engine::Sprite>>> spriteTable;

    // Queues the load of "Atlas" under the lock name "UI"; `done` (may be
    // empty) runs after the table is built.
    static void Initialize(std::function<void()> done = {});
    // The atlas callback: builds the table from the loaded asset (null: none).
    static void OnAtlasLoaded(engine::Object* asset);
    static engine::Sprite* Get(const std::string& atlasName, const std::string& spriteName);

    static void SetSpriteResolver(SpriteResolver resolver);
    static void Reset();

    OrvAtlasManager() = default;
};

}  // namespace orv
