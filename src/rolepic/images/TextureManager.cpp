/*
 * Finds pictures by name and hands them out as shared assets, looking first among registered
 * assets, then for jpg and png requests in the archive index, then in the bundles. Init must run
 * after the folder resolver is installed, since it fills the indexes that FindOrMake and
 * GetPngSingleTexture read. MakeTexture decodes archive entries through one cached open file per
 * kind. Use counting lives in TextureAsset, which updates totalUICost; ClearUseType and
 * CheckTextureCost release uses and drop assets nobody holds. All state sits in one static object
 * reached through S().
 */
#include "rolepic/images/TextureManager.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "rolepic/ArchiveStream.h"
#include "rolepic/RolepicLog.h"

namespace orv {

namespace {

namespace fs = std::filesystem;

// Works on ASCII letters alone and ignores the locale, so bytes of multi-byte characters pass
// through unchanged.
char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string s) {
    for (char& c : s) c = FoldCase(c);
    return s;
}

// A name that begins with a lower-case "l" is looked up upper-cased.
std::string WithLRule(const std::string& name) { return (!name.empty() && name[0] == 'l') ? UpperCase(name) : name; }

struct State {
    TextureManager::InfoMap jpgInfos, pngInfos, bmpInfos;
    TextureManager::AssetMap textureAssetDic;
    std::map<std::string, SimpleTextureData> simpleTextureDatas;
    std::unique_ptr<FileArchive> jpgStream, pngStream, bmpStream;
    TextureManager::FolderResolver folders;
    TextureManager::BundleLoader bundles;
    TextureManager::GraphicsLevelSource graphicsLevel;
};

// The state is built on first call, so code running during static initialisation can already
// install a resolver or loader.
State& S() {
    static State state;
    return state;
}

std::string NotFound(const char* what, const std::string& name) {
    return std::string("Get ") + what + " Fail !! " + name + " Not Found";
}

}  // namespace

// The smallest budget applies until Init reads the graphics level.
int32_t TextureManager::maxAssetSize = TextureManager::maxAssetSize_S;
int32_t TextureManager::totalUICost = 0;

// Must fold exactly as IgnoreCaseEqual does: "a01" and "A01" are equal keys and therefore have to
// hash alike, or lookups would miss.
size_t TextureManager::IgnoreCaseHash::operator()(const std::string& s) const {
    size_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
    // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the
    // upper bits of the hash.
    for (char c : s) h = (h ^ static_cast<unsigned char>(FoldCase(c))) * 1099511628211ull;
    return h;
}

bool TextureManager::IgnoreCaseEqual::operator()(const std::string& a, const std::string& b) const {
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

const TextureManager::InfoMap& TextureManager::jpgInfos() { return S().jpgInfos; }
const TextureManager::InfoMap& TextureManager::pngInfos() { return S().pngInfos; }
const TextureManager::InfoMap& TextureManager::bmpInfos() { return S().bmpInfos; }
const TextureManager::AssetMap& TextureManager::textureAssetDic() { return S().textureAssetDic; }
const std::map<std::string, SimpleTextureData>& TextureManager::simpleTextureDatas() { return S().simpleTextureDatas; }
bool TextureManager::hasJpgStream() { return S().jpgStream != nullptr; }
bool TextureManager::hasPngStream() { return S().pngStream != nullptr; }
bool TextureManager::hasBmpStream() { return S().bmpStream != nullptr; }

void TextureManager::SetFolderResolver(FolderResolver resolver) { S().folders = std::move(resolver); }
void TextureManager::SetBundleLoader(BundleLoader loader) { S().bundles = std::move(loader); }
void TextureManager::SetGraphicsLevelSource(GraphicsLevelSource source) { S().graphicsLevel = std::move(source); }

// Works in two stages with separate error handling: a folder that cannot be listed ends the call
// with infos untouched, while a bad archive is skipped and the rest are still indexed. The
// extension is compared exactly, so a file ending in ".JMG" is not picked up for ".jmg".
void TextureManager::IndexFolder(const char* packedName, const char* extension, InfoMap& infos) {
    std::vector<fs::path> files;
    try {
        if (!S().folders) throw std::runtime_error(std::string("no folder is set for ") + packedName);
        const fs::path folder = fs::path(S().folders(packedName) + "/");
        for (const auto& item : fs::directory_iterator(folder)) {  // throws when missing
            if (item.is_regular_file() && item.path().extension() == extension) files.push_back(item.path());
        }
    } catch (const std::exception& e) {
        RolepicLog::Error(e.what());
        return;
    }
    // Directory order is unspecified, and later files replace earlier entries. Sorting makes the
    // winner predictable: if a.jmg and b.jmg both hold the same key, the entry of b.jmg stays.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        try {
            FileArchive archive(file);
            // The whole index is checked before any entry joins.
            auto entries = ReadImageIndex(archive, file.string());
            infos.reserve(infos.size() + entries.size());
            for (ImageInfo& info : entries) {
                // The name is copied before info is moved into the map. When an entry is replaced,
                // the map keeps the first key's spelling but takes the new info, which carries its
                // own name and file path.
                std::string key = info.name;
                infos.insert_or_assign(std::move(key), std::move(info));
            }
        } catch (const std::exception& e) {
            RolepicLog::Error("Skipped image archive " + file.string() + ": " + e.what());
        }
    }
}

// Existing index entries are not cleared first, so a second call merges over them.
void TextureManager::Init() {
    IndexFolder(JMG_PACKEDNAME, ".jmg", S().jpgInfos);
    IndexFolder(PMG_PACKEDNAME, ".pmg", S().pngInfos);
    RolepicLog::Warning("Load jpgInfos Counts " + std::to_string(S().jpgInfos.size()));
    RolepicLog::Warning("Load bmpInfos Counts " + std::to_string(S().bmpInfos.size()));
    RolepicLog::Warning("Load pngInfos Counts " + std::to_string(S().pngInfos.size()));
    const int level = S().graphicsLevel ? S().graphicsLevel() : 0;
    // Any level other than 2 or 3, including the 0 used when no source is installed, selects the
    // small budget of 3145828 pixels.
    maxAssetSize = level == 3 ? maxAssetSize_L : level == 2 ? maxAssetSize_M : maxAssetSize_S;
}

// Closing is not final: the next MakeTexture finds no stream and opens the archive it needs again.
void TextureManager::Clear() {
    S().jpgStream.reset();
    S().pngStream.reset();
    S().bmpStream.reset();
}

// Assets are dropped without Dispose, so nothing subtracts their cost; totalUICost is therefore
// set to zero directly.
void TextureManager::Reset() {
    State& s = S();
    s.jpgInfos.clear();
    s.pngInfos.clear();
    s.bmpInfos.clear();
    s.textureAssetDic.clear();
    s.simpleTextureDatas.clear();
    Clear();
    s.folders = nullptr;
    s.bundles = nullptr;
    s.graphicsLevel = nullptr;
    maxAssetSize = maxAssetSize_S;
    totalUICost = 0;
}

// Makes a new texture on each call and registers nothing; sharing is up to the caller. Any failure
// is logged with the picture and archive names and thrown on as a runtime_error.
engine::Texture2D* TextureManager::MakeTexture(Kind kind, const ImageInfo& info, engine::FilterMode filter) {
    std::unique_ptr<FileArchive>& stream = kind == Kind::Jpg ? S().jpgStream : S().pngStream;
    try {
        // Consecutive pictures from the same archive reuse the open file; one from another archive
        // replaces it.
        if (!stream || stream->path().native() != info.filePath()) {
            // The old stream is released before the new one is opened, so if opening throws, the
            // slot is empty and the next request tries again.
            stream.reset();
            stream = std::make_unique<FileArchive>(info.filePath());
        }
        const std::vector<uint8_t> bytes = ReadImageEntryBytes(*stream, info);
        const ImageEntry entry = DecodeImageEntry(bytes);
        engine::Texture2D* texture = engine::Texture2D::Create(entry.width, entry.height, entry.format, false);
        if (!texture->LoadRawTextureData(entry.data)) {
            // The texture has no owner yet, so it is destroyed here before the throw would lose
            // the only pointer to it.
            engine::Object::Destroy(texture);
            throw std::runtime_error("the texture refused the data");
        }
        texture->SetMipMapBias(1.0f);
        texture->SetFilterMode(filter);
        texture->Apply();
        return texture;
    } catch (const std::exception& e) {
        const std::string text = "Picture " + info.name + " of " + info.filePath() + " cannot be read: " + e.what();
        RolepicLog::Error(text);
        throw std::runtime_error(text);
    }
}

// Returns null for an unknown name. The lookup is case-sensitive, unlike the archive indexes.
std::shared_ptr<TextureAsset> TextureManager::Registered(const std::string& name) {
    const auto found = S().textureAssetDic.find(name);
    return found == S().textureAssetDic.end() ? nullptr : found->second;
}

// Null and non-texture assets are ignored, and a name already registered keeps its asset. Passing
// false leaves the texture to its bundle, so Dispose will not destroy it.
void TextureManager::Register(const std::string& name, engine::Object* asset) {
    auto* texture = dynamic_cast<engine::Texture2D*>(asset);
    if (!texture || S().textureAssetDic.count(name)) return;
    S().textureAssetDic.emplace(name, std::make_shared<TextureAsset>(texture, name, false));
}

void TextureManager::LoadFromBundles(const std::string& name, const std::function<void(engine::Object*)>& onLoaded) {
    // With no loader installed onLoaded is not called, which callers see just like a name no
    // bundle holds.
    if (S().bundles) S().bundles(name, onLoaded);
}

// The filter matters only when the texture is made from an archive here; a registered or bundle
// picture is returned with the filter it already has.
std::shared_ptr<TextureAsset> TextureManager::FindOrMake(const InfoMap& infos, Kind kind, const std::string& name,
                                                         engine::FilterMode filter) {
    if (auto asset = Registered(name)) return asset;
    if (const auto info = infos.find(name); info != infos.end()) {
        // MakeTexture runs before the emplace, so when it throws nothing is registered and a later
        // request starts afresh.
        auto asset = std::make_shared<TextureAsset>(MakeTexture(kind, info->second, filter), name, true);
        S().textureAssetDic.emplace(name, asset);
        return asset;
    }
    // Capturing name by reference relies on the loader calling back before it returns. The lookup
    // below depends on that too, and gives null when nothing was loaded or it was not a texture.
    LoadFromBundles(name, [&name](engine::Object* loaded) { Register(name, loaded); });
    return Registered(name);
}

engine::Texture2D* TextureManager::GetJpg(ETextureUseType useType, const std::string& name) {
    auto asset = FindOrMake(S().jpgInfos, Kind::Jpg, name, engine::FilterMode::Point);
    if (!asset) {
        RolepicLog::Error(NotFound("Jpg", name));
        return nullptr;
    }
    return asset->GetTexture(useType);
}

engine::Texture2D* TextureManager::GetBmp(ETextureUseType useType, const std::string& requested) {
    // "lamp" is looked up and registered as "LAMP", while "Lamp" stays as it is, so the two become
    // separate assets.
    const std::string name = WithLRule(requested);
    // No BMP archive exists, so the index part of the search finds nothing.
    std::shared_ptr<TextureAsset> asset = Registered(name);
    if (!asset) {
        LoadFromBundles(name, [&name](engine::Object* loaded) { Register(name, loaded); });
        asset = Registered(name);
    }
    if (!asset) {
        RolepicLog::Error(NotFound("Bmp", name));
        return nullptr;
    }
    return asset->GetTexture(useType);
}

void TextureManager::GetBmpByCallBack(ETextureUseType useType, const std::string& name,
                                      const std::function<void(engine::Texture2D*)>& callback) {
    // Calling an empty std::function throws, so the callback is optional only because of this
    // wrapper.
    auto call = [&callback](engine::Texture2D* t) {
        if (callback) callback(t);
    };
    // The name is used as given here, without the upper-casing GetBmp applies.
    if (auto asset = Registered(name)) return call(asset->GetTexture(useType));
    LoadFromBundles(name, [&](engine::Object* loaded) {
        if (dynamic_cast<engine::Texture2D*>(loaded)) {
            Register(name, loaded);
            // Registered cannot return null at this point: the cast has succeeded, so Register
            // either added the asset or found one under that name.
            call(Registered(name)->GetTexture(useType));
        } else {
            RolepicLog::Error(NotFound("Bmp", name));
            call(nullptr);
        }
    });
}

void TextureManager::SetPng(ETextureUseType useType, const std::string& requested, engine::RawImage* rawImage) {
    if (!rawImage) return;
    const std::string name = WithLRule(requested);
    // UI pictures are filtered smoothly, other uses keep hard pixel edges. The use that first
    // loads an archive picture decides this for everyone sharing it.
    const auto filter = useType == ETextureUseType::UI ? engine::FilterMode::Trilinear : engine::FilterMode::Point;
    auto asset = FindOrMake(S().pngInfos, Kind::Png, name, filter);
    if (!asset) {
        RolepicLog::Error(NotFound("Png", name));
        return;
    }
    // Counting happens only here, after the asset is found, so a failed request leaves the totals
    // and the widget unchanged.
    asset->SetTexture(useType, rawImage);
}

void TextureManager::SetPngByCallBack(ETextureUseType useType, const std::string& name, engine::RawImage* rawImage,
                                      const std::function<void(bool)>& callback) {
    auto call = [&callback](bool ok) {
        if (callback) callback(ok);
    };
    // Answers before any loading, so a null widget neither registers nor counts a picture.
    if (!rawImage) return call(false);
    // The .pmg index is not searched, so an archive picture is found only if an earlier call such
    // as SetPng registered it.
    if (auto asset = Registered(name)) {
        asset->SetTexture(useType, rawImage);
        return call(true);
    }
    // Tells "no bundle holds the name" apart from "loaded, but not a texture". The second case has
    // already reported false inside the lambda, so without this flag the callback would run twice.
    bool delivered = false;
    LoadFromBundles(name, [&](engine::Object* loaded) {
        delivered = true;
        if (dynamic_cast<engine::Texture2D*>(loaded)) {
            Register(name, loaded);
            Registered(name)->SetTexture(useType, rawImage);
            call(true);
        } else {
            RolepicLog::Error(NotFound("Png", name));
            call(false);
        }
    });
    if (!delivered) {
        RolepicLog::Error(NotFound("Png", name));
        call(false);
    }
}

void TextureManager::GetPngSingleTexture(const std::string& name,
                                         const std::function<void(engine::Texture2D*)>& callback) {
    auto call = [&callback](engine::Texture2D* t) {
        if (callback) callback(t);
    };
    // The registered assets are not consulted: two requests for one archive picture decode it
    // twice and give two textures.
    if (const auto info = S().pngInfos.find(name); info != S().pngInfos.end())
        return call(MakeTexture(Kind::Png, info->second, engine::FilterMode::Trilinear));
    bool delivered = false;
    LoadFromBundles(name, [&](engine::Object* loaded) {
        delivered = true;
        if (auto* texture = dynamic_cast<engine::Texture2D*>(loaded)) return call(texture);
        RolepicLog::Error(NotFound("Png", name));
        call(nullptr);
    });
    if (!delivered) {  // the caller hears back either way
        RolepicLog::Error(NotFound("Png", name));
        call(nullptr);
    }
}

// A picture held by UI and Scene survives ClearUseType(UI), which only takes its cost from the
// total; a later ClearUseType(Scene) leaves it without users, so it is disposed and erased.
void TextureManager::ClearUseType(ETextureUseType useType) {
    auto& dic = S().textureAssetDic;
    for (auto it = dic.begin(); it != dic.end();) {
        // This copy keeps the asset alive through the erase, and erase supplies the next valid
        // iterator, so the loop must not advance it again.
        const auto asset = it->second;
        asset->UnUse(useType);
        if (asset->canRemove()) {
            asset->Dispose();
            it = dic.erase(it);
        } else {
            ++it;
        }
    }
}

// The limit itself counts as over budget: freeing starts when the total equals maxAssetSize and
// stops once it is below. With a budget of 3145828 and a total of 4000000, releasing the oldest
// hidden picture of 1048576 pixels leaves 2951424, and the rest stay. The total can remain over
// budget if everything else is visible or shared.
void TextureManager::CheckTextureCost() {
    if (totalUICost < maxAssetSize) return;
    // Works on a copied list because the loop erases from the map. The copied pointers also keep
    // each asset alive, so its name can still be used for the erase and the log line.
    std::vector<std::shared_ptr<TextureAsset>> order;
    for (const auto& [name, asset] : S().textureAssetDic) order.push_back(asset);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // Equal times are settled by name, so the result does not depend on the hash map's
        // iteration order.
        return a->verTime != b->verTime ? a->verTime < b->verTime : a->name < b->name;
    });
    for (const auto& asset : order) {
        if (totalUICost < maxAssetSize) break;
        // A picture that Scene or another use also holds is passed over, since dropping UI's hold
        // would lower the total without freeing the texture.
        if (asset->IsVisible() || !asset->uiUseOnly()) continue;
        // UnUse lowers totalUICost at once, which is what the budget test at the top of the next
        // round sees.
        asset->UnUse(ETextureUseType::UI);
        if (asset->canRemove()) {
            asset->Dispose();
            S().textureAssetDic.erase(asset->name);
        }
        RolepicLog::Info("UnUse : " + asset->name);
    }
}

// A hit records useType on the entry and shares its image data; totalUICost is not touched, so
// this data stays outside the UI budget.
std::shared_ptr<SimpleBmpData> TextureManager::GetSimpleBmpData(ETextureUseType useType, const std::string& name) {
    auto& datas = S().simpleTextureDatas;
    if (auto found = datas.find(name); found != datas.end()) {
        found->second.users.insert(useType);
        return found->second.imageData;
    }
    // Decoding would start from a BMP archive entry; no such archive exists.
    RolepicLog::Error(NotFound("BmpData", name));
    return nullptr;
}

void TextureManager::DrawSimpleBmp(engine::Texture2D* texture, const std::shared_ptr<SimpleBmpData>& bmpData,
                                   int /*start*/, int /*page*/) {
    // Only BMP archives produce this data, and none exist.
    if (!bmpData || !texture) return;
    // The start and page arguments play no part: the whole of picData is loaded.
    DrawTexture(texture, bmpData->picData);
}

void TextureManager::DrawTexture(engine::Texture2D* texture, std::span<const uint8_t> rawData) {
    if (!texture) return;
    // Apply runs only when the texture accepted the data, so refused data is not applied.
    if (texture->LoadRawTextureData(rawData)) texture->Apply();
}

}  // namespace orv
