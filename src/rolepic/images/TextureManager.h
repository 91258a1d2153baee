// The registry of pictures that are not role pictures: it indexes the ".jmg"
// archives of "ETCJmg" and the ".pmg" archives of "ETCPmg" (see
// ImageArchiveFormat.h), turns an entry into a texture on request and keeps
// it as a shared, named TextureAsset, falls back to the asset bundles for
// names no archive holds, and frees invisible UI pictures when the UI's
// share exceeds a budget set by the device's graphics memory level.
//
// Archive keys compare ignoring ASCII case; registered assets compare
// exactly, so one picture fetched under two spellings is two assets.
// One archive per kind stays open between requests.
//
// Static state, main thread only. The folder resolver, the bundle loader and
// the graphics memory level are seams installed at start (the client wires
// the resource manager's and the device rating's); tests give their own.
// Reset() is the fixtures' reset.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "rolepic/images/ETextureUseType.h"
#include "rolepic/images/ImageArchiveFormat.h"
#include "rolepic/images/SimpleBmpData.h"
#include "rolepic/images/TextureAsset.h"

namespace orv {

class ArchiveStream;

class TextureManager {
public:
    using ImageInfo = orv::ImageInfo;
    using TextureAsset = orv::TextureAsset;
    using SimpleTextureData = orv::SimpleTextureData;

    // Archive keys: ASCII letters compare ignoring case, other bytes exactly.
    struct IgnoreCaseHash {
        size_t operator()(const std::string& s) const;
    };
    struct IgnoreCaseEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using InfoMap = std::unordered_map<std::string, ImageInfo, IgnoreCaseHash, IgnoreCaseEqual>;
    using AssetMap = std::unordered_map<std::string, std::shared_ptr<TextureAsset>>;

    // The folder of a packed-resource kind ("ETCJmg" -> its full path).
    using FolderResolver = std::function<std::string(const std::string& packedName)>;
    // Loads an asset from the bundles at once: calls onLoaded (with the asset,
    // possibly not a texture, or null) before returning when the asset can be
    // loaded; does not call it when no bundle holds the name.
    using BundleLoader =
        std::function<void(const std::string& name, const std::function<void(engine::Object*)>& onLoaded)>;
    // The device's graphics memory level: 1 low, 2 middle, 3 high.
    using GraphicsLevelSource = std::function<int()>;

    static constexpr const char* JMG_PACKEDNAME = "ETCJmg";
    static constexpr const char* PMG_PACKEDNAME = "ETCPmg";
    static constexpr int32_t maxAssetSize_L = 5 * 1048576 + 100;
    static constexpr int32_t maxAssetSize_M = 4 * 1048576 + 100;
    static constexpr int32_t maxAssetSize_S = 3 * 1048576 + 100;

    static int32_t maxAssetSize;  // the budget in force (pixels), set by Init
    static int32_t totalUICost;   // summed assetCost of the assets UI holds

    static const InfoMap& jpgInfos();
    static const InfoMap& pngInfos();
    static const InfoMap& bmpInfos();  // nothing fills it
    static const AssetMap& textureAssetDic();
    static const std::map<std::string, SimpleTextureData>& simpleTextureDatas();
    static bool hasJpgStream();
    static bool hasPngStream();
    static bool hasBmpStream();

    // Indexes every archive of both folders (an entry replaces one of the
    // same key; a broken archive is logged and adds nothing) and sets the
    // budget. Never throws.
    static void Init();
    // Closes the open archives; indexes and assets stay.
    static void Clear();

    // The ".jmg" picture (or bundle asset) `name`, counted for useType; null
    // (logged) when neither has it. Throws when an archive cannot be read or
    // an entry's data does not fit its format and size (logged too).
    static engine::Texture2D* GetJpg(ETextureUseType useType, const std::string& name);
    // A registered or bundle picture; a name starting with "l" is upper-cased.
    static engine::Texture2D* GetBmp(ETextureUseType useType, const std::string& name);
    // Not called at all when no bundle holds the name.
    static void GetBmpByCallBack(ETextureUseType useType, const std::string& name,
                                 const std::function<void(engine::Texture2D*)>& callback);
    // The ".pmg" picture (or bundle asset) shown on rawImage; a name starting
    // with "l" is upper-cased.
    static void SetPng(ETextureUseType useType, const std::string& name, engine::RawImage* rawImage);
    // A registered or bundle picture on rawImage; callback(success), false
    // also when no bundle holds the name.
    static void SetPngByCallBack(ETextureUseType useType, const std::string& name, engine::RawImage* rawImage,
                                 const std::function<void(bool)>& callback);
    // A new texture of the ".pmg" picture (or the bundle asset itself) for the
    // caller alone: never registered nor counted. Null when neither has it.
    static void GetPngSingleTexture(const std::string& name, const std::function<void(engine::Texture2D*)>& callback);

    static void ClearUseType(ETextureUseType useType);
    // While totalUICost >= maxAssetSize, releases UI from invisible UI-only
    // assets, least recently handed out first.
    static void CheckTextureCost();

    static std::shared_ptr<SimpleBmpData> GetSimpleBmpData(ETextureUseType useType, const std::string& name);
    static void DrawSimpleBmp(engine::Texture2D* texture, const std::shared_ptr<SimpleBmpData>& bmpData, int start,
                              int page);
    // Loads raw data into the texture and applies it (refused, logged, when
    // the length does not fit the texture).
    static void DrawTexture(engine::Texture2D* texture, std::span<const uint8_t> rawData);

    static void SetFolderResolver(FolderResolver resolver);
    static void SetBundleLoader(BundleLoader loader);
    static void SetGraphicsLevelSource(GraphicsLevelSource source);

    // Forgets indexes, assets, open archives and seams, and restores the
    // start values (test fixtures).
    static void Reset();

private:
    enum class Kind { Jpg, Png };
    static engine::Texture2D* MakeTexture(Kind kind, const ImageInfo& info, engine::FilterMode filter);
    static std::shared_ptr<TextureAsset> FindOrMake(const InfoMap& infos, Kind kind, const std::string& name,
                                                    engine::FilterMode filter);
    static std::shared_ptr<TextureAsset> Registered(const std::string& name);
    static void Register(const std::string& name, engine::Object* asset);
    static void LoadFromBundles(const std::string& name, const std::function<void(engine::Object*)>& onLoaded);
    static void IndexFolder(const char* packedName, const char* extension, InfoMap& infos);
};

}  // namespace orv
