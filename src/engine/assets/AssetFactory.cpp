/*
 * Dispatches the bytes of one asset to the decoder for its kind and offers the matching type test
 * for objects already made. Failure comes back as null with a reason in `error`. Sprites and
 * prefabs pull in other assets through the resolver, so making one asset can call back into the
 * loader that asked for it.
 */
#include "engine/assets/AssetFactory.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/assets/DataObject.h"
#include "engine/gfx/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/bundle/SpriteRecord.h"
#include "engine/prefab/Prefab.h"
#include "engine/text/FontAsset.h"
#include "engine/web/TextureData.h"

namespace engine {

namespace {

// Scans the raw bytes before a JSON tree is built. Brackets inside strings do not count:
// {"a":"[["} reaches depth 1.
bool TooDeep(std::span<const std::uint8_t> bytes) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::uint8_t c : bytes) {
        if (inString) {
            // The byte after a backslash is skipped, so \" does not end the string, while in "a\\"
            // the second backslash clears the flag and the quote closes it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With the limit at 64, the 64th open bracket passes and the 65th stops the scan.
            if (++depth > kMaxDataObjectDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Object* MakeTexture(const std::string& name, std::span<const std::uint8_t> bytes, std::string& error) {
    auto decoded = DecodeTexture(bytes, error);
    if (!decoded) return nullptr;
    Texture2D* texture = Texture2D::Create(decoded->width, decoded->height, TextureFormat::RGBA32);
    texture->SetName(name);
    texture->LoadRawTextureData(decoded->pixels);
    texture->Apply();
    return texture;
}

}  // namespace

Object* MakeAsset(const std::string& name, AssetKind kind, std::span<const std::uint8_t> bytes,
                  const AssetResolver& assets, std::string& error) {
    switch (kind) {
        case AssetKind::Texture:
            return MakeTexture(name, bytes, error);
        case AssetKind::Sprite: {
            auto record = SpriteRecord::Decode(bytes);
            // The comma expression assigns `error` first and then yields nullptr as the result.
            if (!record) return error = "not a sprite record", nullptr;
            // An empty resolver, an unknown name and an object that is not a Texture2D all end in
            // the same "missing" error.
            auto* texture = dynamic_cast<Texture2D*>(assets ? assets(record->texture, AssetKind::Texture) : nullptr);
            if (!texture) return error = "the sprite's texture '" + record->texture + "' is missing", nullptr;
            return Sprite::Create(texture, record->rect, record->pivot, name);
        }
        case AssetKind::Font:
            // The span only borrows the caller's bytes, so the asset gets its own copy.
            return FontAsset::Create(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        case AssetKind::TextAsset:
            return TextAsset::Create(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        case AssetKind::AudioClip:
            return AudioClip::Decode(name, bytes, error);
        case AssetKind::Prefab:
        case AssetKind::ParticleTemplate:
            return Prefab::FromJson(name, bytes, assets, error);
        case AssetKind::DataObject: {
            if (TooDeep(bytes)) return error = "the data object nests too deep", nullptr;
            // The last argument turns exceptions off; bad input gives a discarded value, tested
            // next.
            auto value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (value.is_discarded()) return error = "the data object is not valid JSON", nullptr;
            return DataObject::Create(name, std::move(value));
        }
    }
    error = "unknown asset kind";
    return nullptr;
}

// Null is of no kind. Prefab and ParticleTemplate share a class, so this test cannot tell them
// apart.
bool IsAssetOfKind(const Object* object, AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return dynamic_cast<const Texture2D*>(object) != nullptr;
        case AssetKind::Sprite: return dynamic_cast<const Sprite*>(object) != nullptr;
        case AssetKind::TextAsset: return dynamic_cast<const TextAsset*>(object) != nullptr;
        case AssetKind::Font: return dynamic_cast<const FontAsset*>(object) != nullptr;
        case AssetKind::AudioClip: return dynamic_cast<const AudioClip*>(object) != nullptr;
        case AssetKind::Prefab:
        case AssetKind::ParticleTemplate: return dynamic_cast<const Prefab*>(object) != nullptr;
        case AssetKind::DataObject: return dynamic_cast<const DataObject*>(object) != nullptr;
    }
    return false;
}

}  // namespace engine
