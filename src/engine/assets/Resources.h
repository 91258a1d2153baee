// Built-in resources: a read-only folder shipped with the application
// (setting "paths.resources"; by default "Resources" in the application's
// data folder) holding source files as a bundle's source folder does
// ("ui/icon.png", "sfx/click.wav", "panels/Login.prefab.json"). A resource
// is named by its path without the ending; a file without an ending loads
// as a text asset. Each resource is made once and handed out again while it
// lives.
//
// The packaged read-only resources folder (Application::packagedResourcesFolder)
// holds data files read as bytes, for example "FirstPack/JMA_FIRSTPACK".
//
// Names never leave their folder: absolute paths and ".." parts are refused,
// and so is a file that a symbolic link below the folder takes outside it.
// Main thread only; needs a running engine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/bundle/AssetKind.h"

namespace engine {

class AudioClip;
class Sprite;
class Texture2D;

class Resources {
public:
    // The resource of any kind (tried in the order prefab, particle, sprite,
    // data, texture, audio, font, text), or null.
    static Object* Load(const std::string& path);
    static Object* Load(const std::string& path, AssetKind kind);
    // A sprite file, or the whole of a texture as a sprite.
    static Sprite* LoadSprite(const std::string& path);
    static Texture2D* LoadTexture2D(const std::string& path);
    static AudioClip* LoadAudioClip(const std::string& path);

    // The bytes of a file of the packaged read-only resources folder, or nullopt.
    static std::optional<std::vector<std::uint8_t>> ReadPackagedFile(const std::string& name);

    // Destroys built-in resources that no scene object's serialised field
    // (directly or through a material, sprite or prefab) refers to, and
    // forgets them. Done at the end of the frame it was asked in (at once
    // outside a frame); routines can wait on it.
    static std::shared_ptr<AsyncOperation> ReleaseUnusedAssets();

    // Forgets every cached resource (test fixtures).
    static void Reset();
};

}  // namespace engine
