// The asset loading service for the scripts: static members added to the
// class OrvResourceManager, the enumeration OrvResourceManager.ELoadState and
// the byte-stream reader handed to the data callbacks.
#include "resources/loads/AssetLoads_lua.h"

#include <string>

#include "engine/Texture2D.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/gfx/Sprite.h"
#include "luabind/State.h"
#include "resources/OrvResourceManager.h"
#include "resources/loads/AssetLoads.h"
#include "resources/loads/ByteStreamReader.h"
#include "resources/loads/DataFiles.h"
#include "resources/loads/WebAssetCalls.h"

namespace orv {

namespace {

using RM = OrvResourceManager;
using Reader = ByteStreamReader;
using ReaderPtr = std::shared_ptr<ByteStreamReader>;

// A Lua function as a load handler: fn(assetName, asset, args).
OrvResourceLoadCallback Handler(luabind::LuaFunction fn) {
    if (fn.Empty()) return {};
    return [fn = std::move(fn)](const std::string& name, engine::Object* asset, const AssetArgs& args) {
        const luabind::Value* value = args.empty() ? nullptr : std::any_cast<luabind::Value>(&args.front());
        fn.Call(name, asset, value ? *value : luabind::Value());
    };
}

// No args for nil: the handler gets nil either way, and nothing is allocated.
AssetArgs Args(luabind::Value value) {
    if (value.IsNil()) return {};
    return AssetArgs{std::move(value)};
}

std::function<void(const ReaderPtr&)> ReaderFunction(luabind::LuaFunction fn) {
    if (fn.Empty()) return {};
    return [fn = std::move(fn)](const ReaderPtr& reader) { fn.Call(reader); };
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

void RegisterAssetLoads(luabind::State& lua) {
    /// @lua OrvResourceManager.ELoadState -- New 0, Loading 1, Loaded 2, NotFound 3
    lua.Enum<ELoadState>("OrvResourceManager.ELoadState")
        .Value("New", ELoadState::New).Value("Loading", ELoadState::Loading)
        .Value("Loaded", ELoadState::Loaded).Value("NotFound", ELoadState::NotFound);

    lua.Class<Reader>("ByteStreamReader")
        /// @lua ByteStreamReader:ReadBoolean(), ReadByte(), ReadSByte(), ReadInt16(), ReadUInt16(), ReadInt32(), ReadUInt32() -> number
        /// Integers little-endian; reading past the end raises an error and consumes nothing.
        .Method("ReadBoolean", &Reader::ReadBoolean)
        .Method("ReadByte", &Reader::ReadByte)
        .Method("ReadSByte", &Reader::ReadSByte)
        .Method("ReadInt16", &Reader::ReadInt16)
        .Method("ReadUInt16", &Reader::ReadUInt16)
        .Method("ReadInt32", &Reader::ReadInt32)
        .Method("ReadUInt32", &Reader::ReadUInt32)
        /// @lua ByteStreamReader:ReadInt64(), ReadUInt64() -> text -- decimal, all 64 bits
        .Method("ReadInt64", &Reader::ReadInt64)
        .Method("ReadUInt64", &Reader::ReadUInt64)
        /// @lua ByteStreamReader:ReadFloat() -> number (big-endian); ReadDouble() -> number (little-endian)
        .Method("ReadFloat", &Reader::ReadFloat)
        .Method("ReadDouble", &Reader::ReadDouble)
        /// @lua ByteStreamReader:ReadBytes(count) -> bytes; ReadString(count) -> text; ReadUTF() -> text (16-bit byte count, then UTF-8)
        .Method("ReadBytes", &Reader::ReadBytes)
        .Method("ReadString", &Reader::ReadString)
        .Method("ReadUTF", &Reader::ReadUTF)
        /// @lua ByteStreamReader.position -- read and write; length -- total bytes; remaining -- bytes not yet read
        .Property("position", &Reader::position, &Reader::SetPosition)
        .ReadOnly("length", &Reader::length)
        .ReadOnly("remaining", &Reader::remaining)
        /// @lua ByteStreamReader:Close() -- every later read raises an error
        .Method("Close", &Reader::Close);

    lua.Class<RM>("OrvResourceManager")
        /// @lua OrvResourceManager.Load(assetName, lockName, fn, args)
        /// Queued load; fn(assetName, asset, args) in a later frame, together with every other caller of the same asset.
        .Static("Load",
                [](const std::string& name, const std::string& lock, luabind::LuaFunction fn, luabind::Value args) {
                    AssetLoads::Load(name, lock, Handler(std::move(fn)), Args(std::move(args)));
                })
        /// @lua OrvResourceManager.LoadData(assetName, lockName, fn) -- queued load of a text asset; fn(reader) with a ByteStreamReader over its bytes
        .Static("LoadData",
                [](const std::string& name, const std::string& lock, luabind::LuaFunction fn) {
                    AssetLoads::LoadData(name, lock, ReaderFunction(std::move(fn)));
                })
        /// @lua OrvResourceManager.LoadAudio(assetName, fn) -- queued load (empty lock name); fn(audioClip)
        .Static("LoadAudio",
                [](const std::string& name, luabind::LuaFunction fn) {
                    std::function<void(engine::AudioClip*)> use;
                    if (!fn.Empty()) use = [fn](engine::AudioClip* clip) { fn.Call(clip); };
                    AssetLoads::LoadAudio(name, std::move(use));
                })
        /// @lua OrvResourceManager.Unload(lockName) -- releases the lock name's bundles once no load is pending
        .Static("Unload", [](const std::string& lock) { AssetLoads::Unload(lock); })
        /// @lua OrvResourceManager.LoadLocalAsset(assetName, lockName, fn, args), LoadLocalResource(assetName, lockName, fn, args)
        /// Synchronous load from the bundle file on the device (never the server); fn(assetName, asset, args) at once.
        .Static("LoadLocalAsset",
                [](const std::string& name, const std::string& lock, luabind::LuaFunction fn, luabind::Value args) {
                    AssetLoads::LoadLocalAsset(name, lock, Handler(std::move(fn)), Args(std::move(args)));
                })
        .Static("LoadLocalResource",
                [](const std::string& name, const std::string& lock, luabind::LuaFunction fn, luabind::Value args) {
                    AssetLoads::LoadLocalResource(name, lock, Handler(std::move(fn)), Args(std::move(args)));
                })
        /// @lua OrvResourceManager.instance:LoadLocalResource(assetName, lockName, fn, args) -- the same on the instance
        .Method("LoadLocalResource",
                [](RM&, const std::string& name, const std::string& lock, luabind::LuaFunction fn, luabind::Value args) {
                    AssetLoads::LoadLocalResource(name, lock, Handler(std::move(fn)), Args(std::move(args)));
                })
        /// @lua OrvResourceManager.LoadLocalData(assetName, lockName, fn) -- synchronous load of a text asset; fn(reader)
        .Static("LoadLocalData",
                [](const std::string& name, const std::string& lock, luabind::LuaFunction fn) {
                    AssetLoads::LoadLocalData(name, lock, ReaderFunction(std::move(fn)));
                })
        /// @lua OrvResourceManager.LoadResourcePackedData(fileName, fn) -- fn(reader) over a file of the persistent data folder; a missing file raises an error
        .Static("LoadResourcePackedData",
                [](const std::string& name, luabind::LuaFunction fn) {
                    DataFiles::LoadResourcePackedData(name, ReaderFunction(std::move(fn)));
                })
        /// @lua OrvResourceManager.LoadAllAssets() -- downloads packages and bundles, then rebuilds the asset index; sets loaded
        .Static("LoadAllAssets", [] { AssetLoads::LoadAllAssets(); })
        /// @lua OrvResourceManager.ResourcesLoad(path) -> object; ResourcesLoadSprite(path) -> Sprite; ResourcesLoadTexture2D(path) -> Texture2D; ResourceLoadAudioClip(path) -> AudioClip
        /// From the built-in resources; nil when missing.
        .Static("ResourcesLoad", [](const std::string& path) { return AssetLoads::ResourcesLoad(path); })
        .Static("ResourcesLoadSprite", [](const std::string& path) { return AssetLoads::ResourcesLoadSprite(path); })
        .Static("ResourcesLoadTexture2D",
                [](const std::string& path) { return AssetLoads::ResourcesLoadTexture2D(path); })
        .Static("ResourceLoadAudioClip", [](const std::string& path) { return AssetLoads::ResourceLoadAudioClip(path); })
        /// @lua OrvResourceManager.DownloadTexture(fileName, withPlatformText) -> Texture2D|nil; DownloadText(...) -> text|nil; DownloadFile(...) -> bytes|nil
        /// Blocking downloads from the update server's resource folder.
        .Static("DownloadTexture",
                [](const std::string& file, bool platform) { return WebAssetCalls::DownloadTexture(file, platform); })
        .Static("DownloadText",
                [](const std::string& file, bool platform) { return WebAssetCalls::DownloadText(file, platform); })
        .Static("DownloadFile",
                [](const std::string& file, bool platform) -> std::optional<std::string> {
                    auto bytes = WebAssetCalls::DownloadFile(file, platform);
                    if (!bytes) return std::nullopt;
                    return std::string(bytes->begin(), bytes->end());
                })
        /// @lua OrvResourceManager.LoadTexture(fileName, fn) -- texture download over frames; fn(texture) on success
        .Static("LoadTexture",
                [](const std::string& file, luabind::LuaFunction fn) {
                    std::function<void(engine::Texture2D*)> done;
                    if (!fn.Empty()) done = [fn](engine::Texture2D* texture) { fn.Call(texture); };
                    WebAssetCalls::LoadTexture(file, std::move(done));
                })
        /// @lua OrvResourceManager.LoadTextureByCoroutine(fileName, index, fn, failed)
        /// Texture download over frames; fn(texture, index) on success; failed(index) on failure when fn is given too.
        .Static("LoadTextureByCoroutine",
                [](const std::string& file, luabind::Value index, luabind::LuaFunction fn, luabind::LuaFunction failed) {
                    std::function<void(engine::Texture2D*, double)> done;
                    std::function<void(double)> onFailed;
                    if (!fn.Empty()) done = [fn, index](engine::Texture2D* texture, double) { fn.Call(texture, index); };
                    if (!failed.Empty()) onFailed = [failed, index](double) { failed.Call(index); };
                    WebAssetCalls::LoadTextureByCoroutine(file, 0, std::move(done), std::move(onFailed));
                })
        /// @lua OrvResourceManager.SendSite(site) -> text -- blocking GET; empty text on failure
        .Static("SendSite", [](const std::string& site) { return WebAssetCalls::SendSite(site); })
        /// @lua OrvResourceManager.SendRecipt(site, bytes) -> text -- blocking multipart POST of one part; empty text on failure
        .Static("SendRecipt",
                [](const std::string& site, const std::string& bytes) { return WebAssetCalls::SendRecipt(site, Bytes(bytes)); })
        /// @lua OrvResourceManager.ReadText(fileName) -> text; WriteText(fileName, text)
        /// UTF-8 text files of the persistent data folder (a byte order mark is written and skipped); empty text writes nothing.
        .Static("ReadText", [](const std::string& file) { return DataFiles::ReadText(file); })
        .Static("WriteText", [](const std::string& file, const std::string& text) { DataFiles::WriteText(file, text); })
        /// @lua OrvResourceManager.ReadByte(fileName) -> bytes|nil; WriteByte(fileName, bytes); WriteByteAtPackedLocal(fileName, bytes); RemoveFile(fileName)
        /// Byte files of the persistent data folder; names outside it are refused.
        .Static("ReadByte",
                [](const std::string& file) -> std::optional<std::string> {
                    auto bytes = DataFiles::ReadByte(file);
                    if (!bytes) return std::nullopt;
                    return std::string(bytes->begin(), bytes->end());
                })
        .Static("WriteByte", [](const std::string& file, const std::string& bytes) { DataFiles::WriteByte(file, Bytes(bytes)); })
        .Static("WriteByteAtPackedLocal",
                [](const std::string& file, const std::string& bytes) {
                    DataFiles::WriteByteAtPackedLocal(file, Bytes(bytes));
                })
        .Static("RemoveFile", [](const std::string& file) { DataFiles::RemoveFile(file); })
        /// @lua OrvResourceManager.ClearMemory(waitClear, waitCallBack, fn) -- after waitClear seconds Util.ClearMemory(), after waitCallBack more fn()
        .Static("ClearMemory", [](double waitClear, double waitCallBack, luabind::LuaFunction fn) {
            std::function<void()> done;
            if (!fn.Empty()) done = [fn] { fn.Call(); };
            WebAssetCalls::ClearMemory(static_cast<float>(waitClear), static_cast<float>(waitCallBack), std::move(done));
        });
}

}  // namespace orv
