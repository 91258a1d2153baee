// The asset loading service of the resource manager: queued loads merged by
// asset name and answered together, synchronous loads for callers that
// cannot wait a frame, bundle lifetimes grouped by lock name, and the full
// asset download that builds the asset index.
//
//     AssetLoads::Load("Login", "UI", [](const std::string& name, engine::Object* asset, const AssetArgs&) {...});
//
// A bundle loaded under the empty lock name is released in the first frame
// in which no asset request is pending; one loaded under a lock name stays
// until Unload(name) and such a frame. Everything runs on the main thread:
// the frame step (an Update hook of the running engine, installed by the
// first call), the load routines (on Coroutines) and every handler. A
// handler that throws is logged and the next one still runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "resources/BundleList.h"
#include "resources/loads/AssetRequest.h"

namespace engine {
class AssetBundle;
struct AssetEntry;
class AudioClip;
class BundleAssets;
class Sprite;
class Texture2D;
class TextAsset;
}  // namespace engine

namespace orv {

class ByteStreamReader;

// A load by a native caller: a lock name of any string type and a callable
// other than a std::function handler (which takes the plain overload).
template <typename Lock, typename F>
concept NativeLoadCall = std::is_convertible_v<const Lock&, std::string_view> &&
                         !std::is_same_v<std::decay_t<F>, OrvResourceLoadCallback> &&
                         std::is_invocable_v<std::decay_t<F>&, const std::string&, engine::Object*, const AssetArgs&>;

// Requests by asset or bundle name. Handlers of one request keep their call
// order; requests of different names are answered in no fixed order.
using AssetRequests = std::unordered_map<std::string, AssetRequestInfo>;

class AssetLoads {
public:
    // ---- state (one value for the program) ----
    static std::map<std::string, BundleInfo>& assets();        // asset key -> its bundle
    static BundleContainer& bundleContainer();                 // the local bundle list in use
    static AssetRequests& assetRequests();
    static AssetRequests& bundleRequests();
    static std::set<std::string>& unloadRequests();

    // ---- queued loads ----
    // Does nothing for an empty name. A request still pending for the name
    // only gains the handler; its first lock name stays.
    static void Load(const std::string& assetName, const std::string& lockName, OrvResourceLoadCallback callback,
                     AssetArgs args = {});
    // The same for a native callable (a lambda, a function): one small
    // enough and trivially copyable is kept without a std::function, and
    // the lock name is copied only for a new request.
    template <typename Lock, typename F>
        requires NativeLoadCall<Lock, F>
    static void Load(const std::string& assetName, const Lock& lockName, F&& callback) {
        using Fn = std::decay_t<F>;
        if constexpr (NativeLoadCallback::kFits<Fn>)
            LoadNative(assetName, std::string_view(lockName), Native(Fn(std::forward<F>(callback))));
        else
            Load(assetName, std::string(std::string_view(lockName)), OrvResourceLoadCallback(std::forward<F>(callback)),
                 AssetArgs());
    }
    template <typename Lock, typename F>
        requires NativeLoadCall<Lock, F>
    static void Load(const std::string& assetName, const Lock& lockName, F&& callback, AssetArgs args) {
        using Fn = std::decay_t<F>;
        if constexpr (NativeLoadCallback::kFits<Fn>)
            LoadNative(assetName, std::string_view(lockName), Native(Fn(std::forward<F>(callback))), std::move(args));
        else
            Load(assetName, std::string(std::string_view(lockName)), OrvResourceLoadCallback(std::forward<F>(callback)),
                 std::move(args));
    }
    static void AddHandler(const std::string& assetName, const std::string& lockName, AssetRequestHandler handler);
    // A text asset: `read` gets a reader over its bytes (closed afterwards).
    static void LoadData(const std::string& assetName, const std::string& lockName,
                         std::function<void(const std::shared_ptr<ByteStreamReader>&)> read);
    static void LoadAudio(const std::string& assetName, std::function<void(engine::AudioClip*)> use);
    // Marks a lock name for release in the next frame without pending loads.
    static void Unload(const std::string& lockName);
    // The once-per-frame step (the hook calls it; tests may too).
    static void FrameStep();

    // ---- synchronous loads (never the server) ----
    static void LoadLocalResource(const std::string& assetName, const std::string& lockName,
                                  const OrvResourceLoadCallback& callback, const AssetArgs& args = {});
    static void LoadLocalAsset(const std::string& assetName, const std::string& lockName,
                               const OrvResourceLoadCallback& callback, const AssetArgs& args = {});
    static void LoadLocalData(const std::string& assetName, const std::string& lockName,
                              std::function<void(const std::shared_ptr<ByteStreamReader>&)> read);

    // ---- built-in resources ----
    static engine::Object* ResourcesLoad(const std::string& path);  // logs "ResourcesLoad name : " + path
    static engine::Sprite* ResourcesLoadSprite(const std::string& path);
    static engine::Texture2D* ResourcesLoadTexture2D(const std::string& path);
    static engine::AudioClip* ResourceLoadAudioClip(const std::string& path);

    // ---- the full asset download and the index ----
    // Starts the routine (see LoadAllAssetsRoutine) and returns.
    static void LoadAllAssets();
    static engine::Routine LoadAllAssetsRoutine();
    // Rebuilds `assets` from `bundleContainer` (first of duplicate keys wins).
    static void RebuildIndex();
    // The package and bundle downloads the full asset download runs, each
    // waited for (the update routines provide them; by default none runs).
    // Afterwards the local "ResourceList.dat" is the bundle list in use.
    using DownloadStep = std::function<engine::Routine()>;
    static void SetFullDownloadSteps(DownloadStep packages, DownloadStep bundles);

    // The bundle that holds the asset: the index entry, else the bundle list
    // entry of that name (its name filled in from the key when empty).
    static std::optional<BundleInfo> FindBundle(const std::string& assetName);

    // Makes the queued load that the atlas and particle managers use
    // (QueuedAssetLoad) go through Load.
    static void RouteQueuedLoads();

    // Answers the handlers (see the file comment); null resources reach only
    // handlers that asked for them.
    static void Dispatch(const std::string& assetName, engine::Object* resource,
                         std::vector<AssetRequestHandler>& handlers);
    // Counts for tests and the benchmark.
    static std::uint64_t bundleLoadCount();
    static void ResetBundleLoadCount();

    // Back to the start of the program (test fixtures).
    static void ResetForTests();

private:
    // A native handler as it is passed on: its invoke and its context words,
    // each in registers (see NativeLoadCallback::Words).
    struct NativeHandler {
        NativeLoadCallback::Invoke invoke;
        NativeLoadCallback::Words words;
    };
    template <typename Fn>
    static NativeHandler Native(const Fn& fn) {
        return NativeHandler{NativeLoadCallback::InvokeAs<Fn>, NativeLoadCallback::WordsOf(fn)};
    }
    static void LoadNative(const std::string& assetName, std::string_view lockName, NativeLoadCallback::Invoke invoke,
                           NativeLoadCallback::Words words);
    static void LoadNative(const std::string& assetName, std::string_view lockName, NativeLoadCallback::Invoke invoke,
                           NativeLoadCallback::Words words, AssetArgs&& args);
    static void LoadNative(const std::string& assetName, std::string_view lockName, NativeHandler handler) {
        LoadNative(assetName, lockName, handler.invoke, handler.words);
    }
    static void LoadNative(const std::string& assetName, std::string_view lockName, NativeHandler handler,
                           AssetArgs&& args) {
        LoadNative(assetName, lockName, handler.invoke, handler.words, std::move(args));
    }
    // What a load needs of the bundle that holds an asset: its name and
    // dependencies, copied (the list may be replaced while a load waits),
    // without its asset names.
    struct BundleToLoad {
        std::string name;
        std::vector<std::string> dependencies;
    };
    static std::optional<BundleToLoad> FindBundleToLoad(const std::string& assetName);
    // The same, uncopied: valid until the index or the bundle list changes.
    struct BundleRef {
        const std::string* name;
        const std::vector<std::string>* dependencies;
    };
    static std::optional<BundleRef> FindBundleRef(const std::string& assetName);
    // Loads the bundle (dependencies first), then the named assets of it,
    // over frames; `bundle` when the caller has looked it up already.
    static engine::Routine LoadAssetRoutine(std::vector<std::string> assetNames, std::string lockName,
                                            bool dependency, std::vector<std::string> chain,
                                            std::optional<BundleToLoad> bundle = std::nullopt);
    static void LoadLocalChain(const std::string& assetName, const std::string& lockName,
                               const OrvResourceLoadCallback& callback, const AssetArgs& args,
                               std::vector<std::string>& chain);
    static void EnsureFrameStep();
    // The pending request of that name, made when there is none.
    static AssetRequestInfo& RequestFor(const std::string& assetName, const std::string& lockName);
    static void ReleaseBundles();
};

// The entry of a bundle that a load by name means: the entry of exactly that
// name, else the first whose file name (after the last "/") is the name.
const engine::AssetEntry* FindAssetEntry(const engine::AssetBundle& bundle, const std::string& name);

}  // namespace orv
