// Turns the bytes of one asset into its engine object:
//   texture  PNG -> Texture2D (RGBA32, readable)
//   sprite   sprite record -> Sprite over the named texture (found through `assets`)
//   text     bytes -> TextAsset
//   audio    WAV/OGG -> AudioClip
//   prefab, particle  prefab JSON -> Prefab (assets it names found through `assets`)
//   data     JSON -> DataObject
// The object is named after the asset. Null with `error` set when the bytes
// do not make that kind of asset.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/Object.h"
#include "engine/bundle/AssetKind.h"
#include "engine/prefab/PrefabJson.h"

namespace engine {

// Data objects nest no deeper than this (they come from downloads).
inline constexpr int kMaxDataObjectDepth = 64;

Object* MakeAsset(const std::string& name, AssetKind kind, std::span<const std::uint8_t> bytes,
                  const AssetResolver& assets, std::string& error);

// True when the object is what a load of that kind gives.
bool IsAssetOfKind(const Object* object, AssetKind kind);

}  // namespace engine
