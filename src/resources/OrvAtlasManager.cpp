/*
 * Loads the atlas asset and answers sprite lookups by atlas name and sprite name. Initialize
 * queues the load, and its callback runs OnAtlasLoaded, which rebuilds the static table that Get
 * reads. The asset is either an atlas object already or JSON data that FromData converts. Atlas
 * names and sprites are parallel lists: entry i of one belongs to entry i of the other. The state
 * is static and taken without a lock.
 */
#include "resources/OrvAtlasManager.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/DataObject.h"
#include "engine/assets/Resources.h"
#include "engine/gfx/Sprite.h"
#include "resources/QueuedAssetLoad.h"

namespace orv {

bool OrvAtlasManager::initialized = false;
engine::Ref<OrvAtlasManager> OrvAtlasManager::instance;
std::map<std::string, std::map<std::string, engine::Ref<engine::Sprite>>> OrvAtlasManager::spriteTable;

namespace {
// An empty resolver means that FromData loads sprites through engine::Resources.
OrvAtlasManager::SpriteResolver& Resolver() {
    static OrvAtlasManager::SpriteResolver resolver;
    return resolver;
}
}  // namespace

OrvAtlasManager* OrvAtlasManager::Create() {
    auto* engine = engine::Engine::Current();
    if (!engine) return nullptr;
    // The engine takes ownership here; callers get a plain pointer they must not delete.
    return engine->Adopt(std::make_unique<OrvAtlasManager>());
}

OrvAtlasManager* OrvAtlasManager::FromData(const engine::Object& asset) {
    auto* data = dynamic_cast<const engine::DataObject*>(&asset);
    if (!data) return nullptr;
    OrvAtlasManager* atlas = Create();
    if (!atlas) return nullptr;
    atlas->SetName(asset.name());
    const auto& json = data->json();
    if (auto names = json.find("atlasNames"); names != json.end() && names->is_array())
        for (const auto& n : *names) atlas->atlasNames.push_back(n.is_string() ? n.get<std::string>() : std::string());
    if (auto list = json.find("sprites"); list != json.end() && list->is_array()) {
        for (const auto& s : *list) {
            engine::Sprite* sprite = nullptr;
            if (s.is_string()) {
                const std::string name = s.get<std::string>();
                // A resolver that is set replaces the resource lookup entirely: when it returns
                // null, engine::Resources is not tried.
                sprite = Resolver() ? Resolver()(name) : engine::Resources::LoadSprite(name);
                if (!sprite) engine::Debug::LogWarning("Atlas sprite \"" + name + "\" not found");
            }
            // Added even when null, because skipping an entry would shift the later sprites
            // against their atlas names. For the same reason a name that is not a string is stored
            // as an empty one.
            atlas->sprites.emplace_back(sprite);
        }
    }
    return atlas;
}

void OrvAtlasManager::Add(const std::string& atlasName, engine::Sprite* sprite) {
    atlasNames.push_back(atlasName);
    sprites.emplace_back(sprite);
}

void OrvAtlasManager::Initialize(std::function<void()> done) {
    // Only the flag is reset; Get keeps answering from the previous table until the new asset
    // arrives.
    initialized = false;
    QueuedAssetLoad::Request("Atlas", "UI", [done = std::move(done)](const std::string&, engine::Object* asset) {
        OnAtlasLoaded(asset);
        // Runs after a failed load as well, so done cannot take its call as proof that an atlas is
        // there.
        if (done) done();
    });
}

void OrvAtlasManager::OnAtlasLoaded(engine::Object* asset) {
    // Set before the asset is examined: it says that the load has ended, not that it succeeded.
    // After a null or unusable asset, instance and the table stay empty.
    initialized = true;
    instance = {};
    spriteTable.clear();
    if (!asset) return;
    auto* atlas = dynamic_cast<OrvAtlasManager*>(asset);
    if (!atlas) atlas = FromData(*asset);
    if (!atlas) {
        engine::Debug::LogError("Atlas asset \"" + asset->name() + "\" is not an atlas list");
        return;
    }
    instance = engine::Ref<OrvAtlasManager>(atlas);
    // Lists of unequal length: the entries both lists have are used and the
    // rest is reported (nothing half-built is left behind either way).
    const std::size_t count = std::max(atlas->atlasNames.size(), atlas->sprites.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= atlas->atlasNames.size() || i >= atlas->sprites.size()) {
            engine::Debug::LogError("Atlas lists differ in length (" + std::to_string(atlas->atlasNames.size()) +
                                    " atlas names, " + std::to_string(atlas->sprites.size()) + " sprites)");
            break;
        }
        // Creates the atlas entry even if its sprite turns out to be null, so an atlas may be
        // present with no sprites.
        auto& table = spriteTable[atlas->atlasNames[i]];
        engine::Sprite* sprite = atlas->sprites[i].Get();
        if (!sprite) continue;
        // Of two sprites with the same name in one atlas the first is kept; try_emplace leaves an
        // existing entry alone.
        table.try_emplace(sprite->name(), engine::Ref<engine::Sprite>(sprite));
    }
}

engine::Sprite* OrvAtlasManager::Get(const std::string& atlasName, const std::string& spriteName) {
    // find rather than [], so asking for an unknown atlas does not add an empty one.
    auto atlas = spriteTable.find(atlasName);
    if (atlas == spriteTable.end()) return nullptr;
    auto sprite = atlas->second.find(spriteName);
    return sprite == atlas->second.end() ? nullptr : sprite->second.Get();
}

void OrvAtlasManager::SetSpriteResolver(SpriteResolver resolver) { Resolver() = std::move(resolver); }

void OrvAtlasManager::Reset() {
    initialized = false;
    instance = {};
    spriteTable.clear();
    // The resolver goes too, so it must be set again before the next load if it is still wanted.
    Resolver() = nullptr;
}

}  // namespace orv
