// The loads that hand the scripts something else than the asset itself: a
// reader over a text asset's bytes, an audio clip, a reader over a file of
// the persistent data folder; and the loads from the built-in resources.
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "resources/OrvResourceManager.h"
#include "resources/loads/AssetLoads.h"
#include "resources/loads/ByteStreamReader.h"
#include "resources/loads/DataFiles.h"

namespace orv {

namespace {

using ReadFunction = std::function<void(const std::shared_ptr<ByteStreamReader>&)>;
using AudioFunction = std::function<void(engine::AudioClip*)>;

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
// exact, so the argument must be stored as F itself; a bare lambda would not be found. An empty
// function also counts as missing. The result points into args and is valid only as long as they
// are.
template <typename F>
const F* FirstArg(const AssetArgs& args) {
    if (args.empty()) return nullptr;
    const F* function = std::any_cast<F>(&args.front());
    return function && *function ? function : nullptr;
}

void TextAdapter(const std::string& assetName, engine::Object* asset, const AssetArgs& args) {
    const ReadFunction* read = FirstArg<ReadFunction>(args);
    if (!asset || !read) return;
    auto* text = dynamic_cast<engine::TextAsset*>(asset);
    if (!text) {
        engine::Debug::LogError("Read Data " + assetName + " Fail !! not a text asset");
        return;
    }
    // Shared ownership lets the callback keep the pointer after it returns, but the reader is
    // closed below all the same.
    auto reader = std::make_shared<ByteStreamReader>(text->bytes());
    engine::Debug::Log("Read Data " + assetName + " Start !!");
    try {
        (*read)(reader);
    } catch (const std::exception& e) {
        // Stopping the exception here lets control reach Close, and the log line names the text
        // asset.
        engine::Debug::LogError("Read Data " + assetName + " Fail !! " + e.what());
    }
    reader->Close();
}

// An asset of another type is passed over without a log line, unlike in TextAdapter.
void AudioAdapter(const std::string&, engine::Object* asset, const AssetArgs& args) {
    const AudioFunction* use = FirstArg<AudioFunction>(args);
    if (!asset || !use) return;
    if (auto* clip = dynamic_cast<engine::AudioClip*>(asset)) (*use)(clip);
}

}  // namespace

// The callback travels as the first argument, stored as a ReadFunction, which is the exact type
// TextAdapter asks FirstArg for.
void AssetLoads::LoadData(const std::string& assetName, const std::string& lockName, ReadFunction read) {
    Load(assetName, lockName, TextAdapter, AssetArgs{std::move(read)});
}

void AssetLoads::LoadLocalData(const std::string& assetName, const std::string& lockName, ReadFunction read) {
    LoadLocalAsset(assetName, lockName, TextAdapter, AssetArgs{std::move(read)});
}

void AssetLoads::LoadAudio(const std::string& assetName, AudioFunction use) {
    Load(assetName, "", AudioAdapter, AssetArgs{std::move(use)});
}

// Also the fallback of FrameStep for a name that no bundle supplied.
engine::Object* AssetLoads::ResourcesLoad(const std::string& path) {
    engine::Debug::Log("ResourcesLoad name : " + path);
    return engine::Resources::Load(path);
}
engine::Sprite* AssetLoads::ResourcesLoadSprite(const std::string& path) { return engine::Resources::LoadSprite(path); }
engine::Texture2D* AssetLoads::ResourcesLoadTexture2D(const std::string& path) {
    return engine::Resources::LoadTexture2D(path);
}
engine::AudioClip* AssetLoads::ResourceLoadAudioClip(const std::string& path) {
    return engine::Resources::LoadAudioClip(path);
}

// Runs read before returning, with no request queued. A missing callback or path ends it silently,
// a file that cannot be opened throws to the caller, and an exception from the callback is only
// logged.
void DataFiles::LoadResourcePackedData(const std::string& assetName, const ReadFunction& read) {
    if (!read) return;
    const std::optional<std::string> path = DataFilePath(assetName);
    if (!path) return;
    std::error_code error;
    // The error_code overload does not throw, so a failed size query skips fopen and ends in the
    // same runtime_error as a failed open.
    const auto size = std::filesystem::file_size(*path, error);
    std::FILE* file = error ? nullptr : std::fopen(path->c_str(), "rb");
    if (!file) throw std::runtime_error("FileStream Read " + *path + " Fail !! the file cannot be opened");
    auto reader = std::make_shared<ByteStreamReader>(file, size);
    engine::Debug::Log("FileStream Read " + *path + " !!");
    try {
        read(reader);
    } catch (const std::exception& e) {
        engine::Debug::LogError("FileStream Read " + *path + " Fail !! " + e.what());
    }
    reader->Close();
}

}  // namespace orv
