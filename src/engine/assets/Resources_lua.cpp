// Built-in resources, text assets and asset bundles for scripts.
#include "engine/Debug.h"
#include "engine/Texture2D.h"
#include "engine/assets/BundleAssets.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/gfx/Sprite.h"
#include "luabind/State.h"

namespace engine {

void RegisterResources(luabind::State& lua) {
    /// @lua AssetKind.Texture/Sprite/TextAsset/AudioClip/Prefab/DataObject/ParticleTemplate/Font -- enumeration
    lua.Enum<AssetKind>("AssetKind")
        .Value("Texture", AssetKind::Texture).Value("Sprite", AssetKind::Sprite).Value("TextAsset", AssetKind::TextAsset)
        .Value("AudioClip", AssetKind::AudioClip).Value("Prefab", AssetKind::Prefab)
        .Value("DataObject", AssetKind::DataObject).Value("ParticleTemplate", AssetKind::ParticleTemplate)
        .Value("Font", AssetKind::Font);

    lua.Class<TextAsset>("TextAsset")
        .Inherits<Object>()
        /// @lua TextAsset.text -- the bytes as text; TextAsset.bytes -- the bytes (a Lua string); read-only
        .ReadOnly("text", [](const TextAsset& t) { return std::string(t.text()); })
        .ReadOnly("bytes", [](const TextAsset& t) { return t.bytes(); });

    lua.Class<Resources>("Resources")
        /// @lua Resources.Load(path, kind) -> Object|nil -- path without the ending; kind optional (AssetKind)
        .Static("Load", [](const std::string& path, AssetKind kind) { return Resources::Load(path, kind); })
        .Static("Load", [](const std::string& path) { return Resources::Load(path); })
        /// @lua Resources.LoadSprite(path) -> Sprite|nil; LoadTexture2D(path) -> Texture2D|nil; LoadAudioClip(path) -> AudioClip|nil
        .Static("LoadSprite", &Resources::LoadSprite)
        .Static("LoadTexture2D", &Resources::LoadTexture2D)
        .Static("LoadAudioClip", &Resources::LoadAudioClip);

    lua.Class<AssetLoadRequest>("AssetBundleRequest")
        /// @lua AssetBundleRequest.isDone -- boolean; progress -- 0..1; asset -- Object|nil; allAssets -- array
        .ReadOnly("isDone", &AssetLoadRequest::IsDone)
        .ReadOnly("progress", &AssetLoadRequest::Progress)
        .ReadOnly("asset", &AssetLoadRequest::asset)
        .ReadOnly("allAssets", &AssetLoadRequest::allAssets);

    lua.Class<BundleAssets>("AssetBundle")
        /// @lua AssetBundle.LoadFromFile(path) -> AssetBundle|nil -- nil (and a logged reason) when the file is no bundle
        .Static("LoadFromFile", [](const std::string& path) {
            std::string error;
            auto bundle = BundleAssets::LoadFromFile(path, error);
            if (!bundle) Debug::LogWarning("AssetBundle.LoadFromFile " + path + ": " + error);
            return bundle;
        })
        /// @lua AssetBundle:LoadAsset(name, kind) -> Object|nil; LoadAllAssets(kind) -> array (kind optional)
        .Method("LoadAsset", &BundleAssets::LoadAsset)
        .Method("LoadAllAssets", [](BundleAssets& b, AssetKind kind) { return b.LoadAllAssets(kind); })
        .Method("LoadAllAssets", [](BundleAssets& b) { return b.LoadAllAssets(); })
        /// @lua AssetBundle:LoadAssetAsync(name, kind) -> AssetBundleRequest -- completes over frames
        .Method("LoadAssetAsync", &BundleAssets::LoadAssetAsync)
        /// @lua AssetBundle:Contains(name) -> boolean
        .Method("Contains", [](const BundleAssets& b, const std::string& n) { return b.bundle()->Contains(n); })
        /// @lua AssetBundle:Unload(unloadAllLoadedObjects); AssetBundle.isLoaded -- boolean
        .Method("Unload", &BundleAssets::Unload)
        .ReadOnly("isLoaded", &BundleAssets::IsLoaded);
}

}  // namespace engine
