// The queued loads: requests merged by asset name, the once-per-frame step
// and the dispatch to handlers.
#include "resources/loads/AssetLoads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <string_view>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/BundleAssets.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/gfx/Sprite.h"
#include "resources/OrvAtlasManager.h"
#include "resources/QueuedAssetLoad.h"
#include "resources/loads/HandlerStore.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace {

// Program-wide and constant-initialised: a call reaches them without a
// guard check.
constinit HandlerStore handlerStore;
HandlerStore& Handlers() { return handlerStore; }

// Requests found again by the caller's name string: slots chosen by the
// address of the name's characters (two ways each), checked against the
// name's characters (kept in the slot for names of up to 16, else the
// request's own name), so a caller that asks for the same names many times
// in a frame (a table of names, a script's strings) skips the hash look-up
// and, for short names, the request's key. Anything that may erase a
// request forgets every slot (the generation moves on).
class RequestCache {
public:
    using Entry = AssetRequests::value_type;
    Entry* Find(const std::string& name) const {
        const Slot* pair = &slots_[Index(name.data())];
        for (int way = 0; way < 2; ++way) {
            const Slot& slot = pair[way];
            if (slot.generation != generation_ || slot.data != name.data() || slot.size != name.size()) continue;
            const char* known = name.size() <= kKept ? slot.chars : slot.request->first.data();
            if (SameChars(known, name.data(), name.size())) return slot.request;
        }
        return nullptr;
    }
    // The same for a name of up to 16 characters (the caller checks), which
    // calls nothing.
    Entry* FindShort(const std::string& name) const {
        const Slot* pair = &slots_[Index(name.data())];
        for (int way = 0; way < 2; ++way) {
            const Slot& slot = pair[way];
            if (slot.generation != generation_ || slot.data != name.data() || slot.size != name.size()) continue;
            if (SameShortChars(slot.chars, name.data(), name.size())) return slot.request;
        }
        return nullptr;
    }
    static constexpr std::size_t kShort = 16;
    // The newest goes first; the one it displaces moves to the second way.
    void Put(const std::string& name, Entry* request) {
        Slot* pair = &slots_[Index(name.data())];
        if (pair[0].generation == generation_) pair[1] = pair[0];
        Slot& slot = pair[0];
        slot.data = name.data();
        slot.size = static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), kNoSize));
        slot.generation = generation_;
        slot.request = request;
        if (name.size() <= kKept) std::memcpy(slot.chars, name.data(), name.size());
    }
    void Forget() {
        if (++generation_ == 0) {  // wrapped: no old slot may match again
            slots_ = {};
            generation_ = 1;
        }
    }

private:
    static constexpr std::size_t kKept = 16;
    static constexpr std::uint32_t kNoSize = 0xffffffffu;  // longer names are never cached
    struct Slot {
        const char* data = nullptr;
        Entry* request = nullptr;
        std::uint32_t size = 0;
        std::uint32_t generation = 0;
        char chars[kKept] = {};
    };
    // Names are mostly short: up to 16 characters compare as two words.
    static bool SameChars(const char* a, const char* b, std::size_t size) {
        if (size > 16) return std::memcmp(a, b, size) == 0;
        return SameShortChars(a, b, size);
    }
    // Up to 16 characters (not none), with no call: two overlapping words
    // of 8 or 4 bytes, or the first, middle and last character.
    static bool SameShortChars(const char* a, const char* b, std::size_t size) {
        if (size >= 8) return SameEnds<std::uint64_t>(a, b, size);
        if (size >= 4) return SameEnds<std::uint32_t>(a, b, size);
        return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
    }
    // The first and last sizeof(Word) bytes of both (size >= sizeof(Word)).
    template <typename Word>
    static bool SameEnds(const char* a, const char* b, std::size_t size) {
        Word a0, a1, b0, b1;
        std::memcpy(&a0, a, sizeof(Word));
        std::memcpy(&b0, b, sizeof(Word));
        std::memcpy(&a1, a + size - sizeof(Word), sizeof(Word));
        std::memcpy(&b1, b + size - sizeof(Word), sizeof(Word));
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    static constexpr int kPairBits = 9;  // 512 pairs, 32 KB
    static std::size_t Index(const char* data) {
        return 2 * static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(data) * 0x9E3779B97F4A7C15ull) >>
                                            (64 - kPairBits));
    }
    std::array<Slot, std::size_t{2} << kPairBits> slots_{};
    std::uint32_t generation_ = 1;
};

constinit RequestCache requestCache;
RequestCache& Cache() { return requestCache; }

struct LoadState {
    std::map<std::string, BundleInfo> assets;
    BundleContainer bundleContainer;
    AssetRequests assetRequests;
    AssetRequests bundleRequests;
    std::set<std::string> unloadRequests;
};

// The engine whose frames run the step (kept apart from LoadState, which
// tests reset, and read on every call without a guard check).
constinit engine::Engine* hookedEngine = nullptr;

LoadState& S() {
    static LoadState state;
    return state;
}

// Owned by the engine whose frames run the step: the hook goes with it, so
// a later engine (tests make one each) gets a hook of its own.
class FrameStepHook final : public engine::Object {
public:
    explicit FrameStepHook(engine::Engine& engine) : engine_(engine) {
        SetName("AssetLoads");
        hook_ = engine.AddFrameHook(engine::FramePhase::Update, [] { AssetLoads::FrameStep(); });
        hookedEngine = &engine;
    }
    ~FrameStepHook() override {
        engine_.RemoveFrameHook(hook_);
        if (hookedEngine == &engine_) hookedEngine = nullptr;
    }

private:
    engine::Engine& engine_;
    engine::Engine::HookId hook_ = 0;
};

std::string_view FileNameOf(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::map<std::string, BundleInfo>& AssetLoads::assets() { return S().assets; }
BundleContainer& AssetLoads::bundleContainer() { return S().bundleContainer; }
AssetRequests& AssetLoads::assetRequests() {
    Cache().Forget();  // the caller may erase
    return S().assetRequests;
}
AssetRequests& AssetLoads::bundleRequests() { return S().bundleRequests; }
std::set<std::string>& AssetLoads::unloadRequests() { return S().unloadRequests; }

const engine::AssetEntry* FindAssetEntry(const engine::AssetBundle& bundle, const std::string& name) {
    if (const engine::AssetEntry* exact = bundle.Find(name)) return exact;
    for (const engine::AssetEntry& entry : bundle.Entries())
        if (FileNameOf(entry.name) == name) return &entry;
    return nullptr;
}

std::optional<BundleInfo> AssetLoads::FindBundle(const std::string& assetName) {
    if (auto it = S().assets.find(assetName); it != S().assets.end()) return it->second;
    const auto& bundles = S().bundleContainer.bundles;
    auto it = bundles.find(assetName);
    if (it == bundles.end()) return std::nullopt;
    BundleInfo bundle = it->second;
    if (bundle.name.empty()) bundle.name = it->first;
    return bundle;
}

namespace {
[[gnu::noinline]] void HookFrameStep(engine::Engine& engine) { engine.Adopt(std::make_unique<FrameStepHook>(engine)); }
// Every call checks this: inlined, the hook made only the first time.
[[gnu::always_inline]] inline void HookCurrentEngine() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine && hookedEngine != engine) [[unlikely]]
        HookFrameStep(*engine);
}
// A name not in the cache: its request found or made, then cached.
[[gnu::noinline]] AssetRequestInfo& LookUpRequest(const std::string& assetName, std::string_view lockName) {
    auto [it, added] = S().assetRequests.try_emplace(assetName);
    if (added) {
        it->second.assetName = assetName;
        it->second.lockName = lockName;
    }
    Cache().Put(assetName, &*it);
    return it->second;
}

// Inlined into every load call; a cached name costs no call of its own.
[[gnu::always_inline]] inline AssetRequestInfo& FindRequest(const std::string& assetName, std::string_view lockName) {
    HookCurrentEngine();
    if (RequestCache::Entry* request = Cache().Find(assetName)) [[likely]]
        return request->second;
    return LookUpRequest(assetName, lockName);
}
}  // namespace

void AssetLoads::EnsureFrameStep() { HookCurrentEngine(); }

AssetRequestInfo& AssetLoads::RequestFor(const std::string& assetName, const std::string& lockName) {
    return FindRequest(assetName, lockName);
}

void AssetLoads::AddHandler(const std::string& assetName, const std::string& lockName, AssetRequestHandler handler) {
    if (assetName.empty()) return;
    Handlers().Append(RequestFor(assetName, lockName).handlers, std::move(handler.handler), std::move(handler.args),
                      handler.answerMissing);
}

void AssetLoads::Load(const std::string& assetName, const std::string& lockName, OrvResourceLoadCallback callback,
                      AssetArgs args) {
    if (assetName.empty()) return;
    Handlers().Append(FindRequest(assetName, lockName).handlers, std::move(callback), std::move(args), false);
}

namespace {
// Everything the common path below leaves out: a new or uncached name, a
// full block or chunk.
[[gnu::noinline]] void AddNativeHandler(const std::string& assetName, std::string_view lockName,
                                        NativeLoadCallback::Invoke invoke, NativeLoadCallback::Words words) {
    Handlers().Append(FindRequest(assetName, lockName).handlers, invoke, words, false);
    HookCurrentEngine();
}
}  // namespace

// The common path (a cached name of up to 16 characters, room in the
// chain's block) calls nothing
// but the engine check at its end, so it saves and restores no registers;
// the engine is checked after the handler is added, as nothing in between
// depends on the hook.
void AssetLoads::LoadNative(const std::string& assetName, std::string_view lockName, NativeLoadCallback::Invoke invoke,
                            NativeLoadCallback::Words words) {
    if (assetName.empty()) return;
    RequestCache::Entry* request = assetName.size() <= RequestCache::kShort ? Cache().FindShort(assetName) : nullptr;
    if (!request || !Handlers().TryAppend(request->second.handlers, invoke, words)) [[unlikely]]
        return AddNativeHandler(assetName, lockName, invoke, words);
    HookCurrentEngine();
}

void AssetLoads::LoadNative(const std::string& assetName, std::string_view lockName, NativeLoadCallback::Invoke invoke,
                            NativeLoadCallback::Words words, AssetArgs&& args) {
    if (assetName.empty()) return;
    Handlers().Append(FindRequest(assetName, lockName).handlers, invoke, words, std::move(args), false);
}

void AssetLoads::Unload(const std::string& lockName) {
    EnsureFrameStep();
    S().unloadRequests.insert(lockName);
}

namespace {

// One handler answered; a failure is logged and ends only this handler.
void Answer(const std::string& assetName, engine::Object* resource, const OrvResourceLoadCallback& handler,
            const AssetArgs& args, bool answerMissing) {
    if (!handler || (!resource && !answerMissing)) return;
    try {
        handler(assetName, resource, args);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Load \"" + assetName + "\" Fail !! Callback Exception : " + e.what());
    } catch (...) {
        engine::Debug::LogError("Load \"" + assetName + "\" Fail !! Callback Exception : unknown");
    }
}

// The log line of a handler of the store that threw (called in the catch).
[[gnu::noinline, gnu::cold]] void LogAnswerFailure(const std::string& assetName) {
    try {
        throw;
    } catch (const std::exception& e) {
        engine::Debug::LogError("Load \"" + assetName + "\" Fail !! Callback Exception : " + e.what());
    } catch (...) {
        engine::Debug::LogError("Load \"" + assetName + "\" Fail !! Callback Exception : unknown");
    }
}

}  // namespace

void AssetLoads::Dispatch(const std::string& assetName, engine::Object* resource,
                          std::vector<AssetRequestHandler>& handlers) {
    for (AssetRequestHandler& handler : handlers)
        Answer(assetName, resource, handler.handler, handler.args, handler.answerMissing);
}

void AssetLoads::FrameStep() {
    auto& requests = S().assetRequests;
    if (!requests.empty()) {
        struct Batch {
            BundleToLoad bundle;
            std::string lockName;  // the first request's
            std::vector<std::string> assetNames;
        };
        std::vector<Batch> batches;
        std::vector<std::string> keys;
        keys.reserve(requests.size());
        for (const auto& entry : requests) keys.push_back(entry.first);
        for (const std::string& key : keys) {
            auto it = requests.find(key);
            if (it == requests.end()) continue;
            AssetRequestInfo& request = it->second;
            switch (request.state) {
                case ELoadState::New: {
                    request.state = ELoadState::Loading;
                    const std::optional<BundleRef> bundle = FindBundleRef(key);
                    if (!bundle) {
                        request.state = ELoadState::NotFound;
                        break;
                    }
                    // New requests of one bundle share one load routine.
                    auto batch = std::find_if(batches.begin(), batches.end(),
                                              [&](const Batch& b) { return b.bundle.name == *bundle->name; });
                    if (batch == batches.end())
                        batches.push_back(
                            Batch{BundleToLoad{*bundle->name, *bundle->dependencies}, request.lockName, {key}});
                    else
                        batch->assetNames.push_back(key);
                    break;
                }
                case ELoadState::Loading:
                    break;
                case ELoadState::Loaded:
                case ELoadState::NotFound: {
                    // Taken out before answering, so that a handler that loads
                    // the same name again starts a new request.
                    const bool notFound = request.state == ELoadState::NotFound;
                    engine::Object* resource = request.resource.Get();
                    const HandlerChain handlers = request.handlers;
                    requests.erase(it);
                    Cache().Forget();
                    if (notFound) {
                        resource = ResourcesLoad(key);
                        if (!resource) engine::Debug::LogError("Load \"" + key + "\" Fail !! Asset Not Found In Bundle.");
                    }
                    // Null reaches only handlers that asked for it.
                    Handlers().Drain(
                        handlers,
                        [&](NativeLoadCallback::Invoke invoke, void* context, const AssetArgs& args,
                            bool answerMissing) {
                            if (resource || answerMissing) invoke(context, key, resource, args);
                        },
                        [&] { LogAnswerFailure(key); });
                    break;
                }
            }
        }
        for (Batch& batch : batches) {
            std::vector<std::string> names = batch.assetNames;
            Coroutines::Start(LoadAssetRoutine(std::move(batch.assetNames), std::move(batch.lockName), false, {},
                                               std::move(batch.bundle)),
                              [names = std::move(names)](CoroutineInfo&, ENotifyCause cause) {
                                  if (cause == ENotifyCause::Ok) return;
                                  // A routine that died must not leave its requests pending for ever.
                                  for (const std::string& name : names) {
                                      auto found = S().assetRequests.find(name);
                                      if (found != S().assetRequests.end() &&
                                          found->second.state == ELoadState::Loading)
                                          found->second.state = ELoadState::Loaded;
                                  }
                              });
        }
    }
    if (requests.empty() && !S().bundleRequests.empty()) ReleaseBundles();
}

void AssetLoads::ReleaseBundles() {
    auto& bundles = S().bundleRequests;
    std::vector<std::string> keys;
    for (const auto& entry : bundles) keys.push_back(entry.first);
    for (const std::string& key : keys) {
        auto it = bundles.find(key);
        if (it == bundles.end()) continue;
        const std::string& lock = it->second.lockName;
        if (!lock.empty() && !S().unloadRequests.contains(lock)) continue;
        if (it->second.assetBundle) it->second.assetBundle->Unload(false);
        bundles.erase(it);
    }
    S().unloadRequests.clear();
}

void AssetLoads::RouteQueuedLoads() {
    QueuedAssetLoad::SetLoader([](const std::string& assetName, const std::string& lockName, AssetAnswer answer) {
        AssetRequestHandler handler;
        handler.handler = [answer = std::move(answer)](const std::string& name, engine::Object* asset,
                                                       const AssetArgs&) { answer(name, asset); };
        handler.answerMissing = true;
        AddHandler(assetName, lockName, std::move(handler));
    });
    // An atlas list read from a bundle names its sprites by asset name: they
    // come from the bundles loaded at that moment (the atlas's own among
    // them), else from the built-in resources.
    OrvAtlasManager::SetSpriteResolver([](const std::string& spriteName) -> engine::Sprite* {
        for (auto& [bundleName, request] : S().bundleRequests) {
            if (!request.assetBundle || !request.assetBundle->IsLoaded()) continue;
            if (request.assetBundle->bundle()->Find(spriteName, engine::AssetKind::Sprite))
                return request.assetBundle->Load<engine::Sprite>(spriteName, engine::AssetKind::Sprite);
        }
        return ResourcesLoadSprite(spriteName);
    });
}

void AssetLoads::ResetForTests() {
    LoadState& s = S();
    for (auto& [name, request] : s.bundleRequests)
        if (request.assetBundle) request.assetBundle->Unload(false);
    s = LoadState{};
    Cache().Forget();
    Handlers().Clear();
    ResetBundleLoadCount();
    SetFullDownloadSteps({}, {});
}

}  // namespace orv
