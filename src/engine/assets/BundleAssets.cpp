/*
 * Turns entries of one bundle into engine objects and remembers them by name and kind. A direct
 * load looks in that cache, reads the bytes and calls Make. A load over frames has its read polled
 * by an Update hook, and the request calls Make itself once someone looks at the finished read.
 * Both paths share the cache, so they hand out the same object.
 */
#include "engine/assets/BundleAssets.h"

#include "engine/Debug.h"
#include "engine/assets/AssetFactory.h"

namespace engine {

std::shared_ptr<BundleAssets> BundleAssets::LoadFromFile(const std::filesystem::path& path, std::string& error) {
    auto bundle = AssetBundle::LoadFromFile(path, error);
    return bundle ? Wrap(std::move(bundle)) : nullptr;
}

std::shared_ptr<BundleAssets> BundleAssets::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string& error) {
    auto bundle = AssetBundle::LoadFromMemory(std::move(bytes), error);
    return bundle ? Wrap(std::move(bundle)) : nullptr;
}

// The constructor is private, which rules out make_shared. Shared ownership is required because
// the async loads call weak_from_this.
std::shared_ptr<BundleAssets> BundleAssets::Wrap(std::shared_ptr<AssetBundle> bundle) {
    return std::shared_ptr<BundleAssets>(new BundleAssets(std::move(bundle)));
}

BundleAssets::BundleAssets(std::shared_ptr<AssetBundle> bundle) : bundle_(std::move(bundle)), engine_(Engine::Current()) {
    if (!engine_) throw std::logic_error("BundleAssets needs a running engine");
    // The hook captures `this`, so the destructor has to remove it. It is added last: if the
    // constructor throws above, no destructor runs and no hook is left behind.
    hook_ = engine_->AddFrameHook(FramePhase::Update, [this] { loads_.Poll(); });
}

BundleAssets::~BundleAssets() {
    // The stored engine is dereferenced only while it is still the current one.
    if (Engine::Current() == engine_) engine_->RemoveFrameHook(hook_);
}

// Null means either never made or no longer alive; Make overwrites such a stale entry.
Object* BundleAssets::Cached(const std::string& name, AssetKind kind) const {
    auto it = made_.find({name, kind});
    return it == made_.end() ? nullptr : it->second.Get();
}

Object* BundleAssets::Make(const AssetEntry& entry, std::span<const std::uint8_t> bytes) {
    // Checked again here because a direct load may have made the asset while an async read was
    // under way.
    if (Object* done = Cached(entry.name, entry.kind)) return done;
    // Dependencies go through LoadAsset, so a sprite's texture is cached before the sprite itself.
    AssetResolver resolve = [this](const std::string& name, AssetKind kind) { return LoadAsset(name, kind); };
    std::string error;
    Object* object = nullptr;
    // An exception from a decoder becomes a logged failure of this one asset, so LoadAllAssets
    // goes on with the rest.
    try {
        object = MakeAsset(entry.name, entry.kind, bytes, resolve, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!object) {
        Debug::LogError("Load \"" + entry.name + "\" Fail !! " + error);
        return nullptr;
    }
    made_[{entry.name, entry.kind}] = object;
    return object;
}

Object* BundleAssets::LoadAsset(const std::string& name, AssetKind kind) {
    if (Object* done = Cached(name, kind)) return done;
    const AssetEntry* entry = bundle_->Find(name, kind);
    if (!entry) return nullptr;
    auto bytes = bundle_->ReadBytes(*entry);
    if (!bytes) {
        Debug::LogError("Load \"" + name + "\" Fail !! the bundle is released or unreadable");
        return nullptr;
    }
    return Make(*entry, *bytes);
}

std::vector<Object*> BundleAssets::LoadAllAssets(std::optional<AssetKind> kind) {
    std::vector<Object*> out;
    for (const auto& entry : bundle_->Entries()) {
        if (kind && entry.kind != *kind) continue;
        if (Object* o = LoadAsset(entry.name, entry.kind)) out.push_back(o);
    }
    return out;
}

std::shared_ptr<AssetLoadRequest> BundleAssets::LoadAssetAsync(const std::string& name, AssetKind kind) {
    auto request = std::make_shared<AssetLoadRequest>();
    // The weak pointer keeps a pending request from prolonging the life of its BundleAssets.
    request->owner_ = weak_from_this();
    request->read_ = loads_.LoadAssetAsync(bundle_, name, kind);
    return request;
}

std::shared_ptr<AssetLoadRequest> BundleAssets::LoadAllAssetsAsync(std::optional<AssetKind> kind) {
    auto request = std::make_shared<AssetLoadRequest>();
    request->owner_ = weak_from_this();
    request->read_ = loads_.LoadAllAssetsAsync(bundle_, kind);
    return request;
}

void BundleAssets::Unload(bool unloadAllLoadedObjects) {
    bundle_->Unload();
    if (unloadAllLoadedObjects)
        for (auto& [key, ref] : made_) Object::Destroy(ref.Get());
    // Cleared in both modes: objects left alive are no longer found by Cached.
    made_.clear();
}

// Looking is what makes the objects: Progress, asset and allAssets all come through here.
bool AssetLoadRequest::IsDone() const {
    if (!read_->IsDone()) return false;
    Finish();
    return true;
}

float AssetLoadRequest::Progress() const { return IsDone() ? 1.0f : read_->Progress(); }

// Objects are made the first time the finished read is looked at, which is
// in the frame it completed for a routine waiting on it.
void AssetLoadRequest::Finish() const {
    if (finished_) return;
    // Set before the work, so a nested look at this request cannot make the assets twice.
    finished_ = true;
    auto owner = owner_.lock();
    if (!read_->Error().empty()) Debug::LogError("Load Fail !! " + read_->Error());
    // With the owner gone the request still counts as done, but holds no assets.
    if (!owner) return;
    for (const auto& loaded : read_->Assets())
        if (Object* o = owner->Make(*loaded.entry, loaded.bytes)) assets_.emplace_back(o);
}

Object* AssetLoadRequest::asset() const {
    // Called for its side effect; before the read is done `assets_` is empty and the result is
    // null.
    IsDone();
    return assets_.empty() ? nullptr : assets_.front().Get();
}

std::vector<Object*> AssetLoadRequest::allAssets() const {
    IsDone();
    std::vector<Object*> out;
    // Objects destroyed since they were made are left out.
    for (const auto& r : assets_)
        if (r) out.push_back(r.Get());
    return out;
}

}  // namespace engine
