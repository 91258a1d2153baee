/*
 * Loads named files from the resources folder and keeps the resulting objects in one cache shared
 * by the whole process. A load checks the name, looks in the cache, tries the file endings of the
 * kind in turn and passes the first readable file to MakeAsset. Releasing works as mark and sweep:
 * it collects what the scene's fields reach, then destroys the cached objects outside that set.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/AssetFactory.h"
#include "engine/gfx/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Material.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The kind is part of the key because one path can name several resources, such as the texture and
// the sprite "ui/icon". An entry can outlast its object; its Get then gives null.
std::map<std::pair<std::string, AssetKind>, Ref<Object>>& cache() {
    static std::map<std::pair<std::string, AssetKind>, Ref<Object>> c;
    return c;
}

// A relative name of plain parts: no root, no "..", no empty part.
bool SafeName(const std::string& name) {
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so it is
    // refused everywhere. A NUL would cut the name short in system calls.
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    fs::path p(name);
    // The root name is tested separately because "C:x" on Windows has a drive yet is not absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // A trailing slash, as in "ui/", shows up as an empty last part.
    for (const auto& part : p)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

fs::path ResourcesRoot() {
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error("Resources need a running engine");
    std::string configured = engine->settings().GetString("paths.resources");
    if (!configured.empty()) return configured;
    return fs::path(engine->application().appDataFolder()) / "Resources";
}

// True when `path`, with every symbolic link resolved, still lies in `root`
// (also resolved): a link placed below the folder cannot lead out of it.
bool ResolvesInside(const fs::path& root, const fs::path& path) {
    // An error while resolving either path counts as outside.
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path realPath = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path parts, not characters: with root /data/res, the path /data/res2/x
    // differs at the second name and is refused, though its text starts the same.
    auto [r, p] = std::mismatch(realRoot.begin(), realRoot.end(), realPath.begin(), realPath.end());
    return r == realRoot.end();
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    // Missing files are normal while endings are tried, so they give no message. This also turns
    // away folders, which the empty text ending could otherwise name.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    if (!ResolvesInside(root, path)) {
        Debug::LogWarning("Resources: \"" + path.string() + "\" refused: it leads outside " + root.string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order is the order of preference. The empty ending lets a text asset be named with its own
// ending, such as "notes/readme.md".
std::vector<std::string> Endings(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return {".png"};
        case AssetKind::Sprite: return {".sprite.json"};
        case AssetKind::TextAsset: return {".txt", ".bytes", ""};
        case AssetKind::AudioClip: return {".wav", ".ogg"};
        case AssetKind::Prefab: return {".prefab.json"};
        case AssetKind::DataObject: return {".json"};
        case AssetKind::ParticleTemplate: return {".particle.json"};
        case AssetKind::Font: return {".ttf", ".otf"};
    }
    return {};
}

Object* LoadKind(const std::string& path, AssetKind kind) {
    if (!SafeName(path)) return nullptr;
    auto key = std::make_pair(path, kind);
    if (auto it = cache().find(key); it != cache().end()) {
        if (Object* o = it->second.Get()) return o;
        // The object has died since, so the entry is dropped and the file is read again.
        cache().erase(it);
    }
    const fs::path root = ResourcesRoot();
    for (const auto& ending : Endings(kind)) {
        auto bytes = ReadFile(root, root / (path + ending));
        if (!bytes) continue;
        // Dependencies come back through LoadKind and so share the cache and the name checks.
        AssetResolver resolve = [](const std::string& name, AssetKind k) { return Resources::Load(name, k); };
        std::string error;
        Object* object = nullptr;
        try {
            object = MakeAsset(path, kind, *bytes, resolve, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A file that exists but fails ends the search: a damaged click.wav is not replaced by
        // click.ogg. Failures are not cached, so the next call reads the file again.
        if (!object) {
            Debug::LogError("Resources.Load \"" + path + "\" Fail !! " + error);
            return nullptr;
        }
        cache()[key] = object;
        return object;
    }
    return nullptr;
}

class UnloadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    bool done = false;
};

// Follows one field value, going into arrays. Insertion into `seen` succeeds once per object, so
// shared objects are queued once and reference cycles end. Null links are dropped.
void Reach(const FieldValue& value, std::set<const Object*>& seen, std::vector<const Object*>& work) {
    if (auto* link = value.As<ObjectLink>()) {
        if (Object* o = link->object.Get(); o && seen.insert(o).second) work.push_back(o);
    } else if (auto* array = value.As<FieldArray>()) {
        for (const auto& v : *array) Reach(v, seen, work);
    }
}

// Everything the scene's serialised fields reach, through materials,
// sprites and prefabs.
std::set<const Object*> ReachableFromScene(Engine& engine) {
    std::set<const Object*> seen;
    std::vector<const Object*> work;
    for (GameObject* go : engine.GameObjects()) {
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            const Component* c = go->GetComponentAt(i);
            // A component whose class is not registered contributes no links.
            if (const ClassInfo* cls = ClassRegistry::Of(*c))
                for (const FieldInfo* f : cls->Fields()) Reach(f->get(*c), seen, work);
        }
    }
    // Works through chains such as prefab to material to texture, since each object found is
    // queued for its own links.
    while (!work.empty()) {
        const Object* o = work.back();
        work.pop_back();
        if (auto* m = dynamic_cast<const Material*>(o)) Reach(ObjectLink::To(m->mainTexture()), seen, work);
        if (auto* s = dynamic_cast<const Sprite*>(o)) Reach(ObjectLink::To(s->texture()), seen, work);
        if (auto* p = dynamic_cast<const Prefab*>(o)) {
            for (const auto& m : p->materials()) Reach(ObjectLink::To(m.Get()), seen, work);
            for (const auto& node : p->document().nodes)
                for (const auto& pc : node.components)
                    for (const auto& [field, value] : pc.values) Reach(value, seen, work);
        }
    }
    return seen;
}

void UnloadNow() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // Must come before the walk: assets used by components of unregistered classes would look
    // unused and be destroyed.
    RegisterEngineClasses();
    auto reachable = ReachableFromScene(*engine);
    for (auto it = cache().begin(); it != cache().end();) {
        Object* o = it->second.Get();
        // Only links found by the walk count. A resource held just by a C++ pointer or a script
        // variable is destroyed too.
        if (!o || !reachable.count(o)) {
            Object::Destroy(o);
            it = cache().erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

Object* Resources::Load(const std::string& path) {
    Debug::Log("ResourcesLoad name : " + path);
    // TextAsset comes last because its empty ending matches a full file name of another kind. If
    // an earlier kind has a damaged file, the failure is logged and the next kind is tried.
    for (AssetKind kind : {AssetKind::Prefab, AssetKind::ParticleTemplate, AssetKind::Sprite, AssetKind::DataObject,
                           AssetKind::Texture, AssetKind::AudioClip, AssetKind::Font, AssetKind::TextAsset})
        if (Object* o = LoadKind(path, kind)) return o;
    return nullptr;
}

Object* Resources::Load(const std::string& path, AssetKind kind) { return LoadKind(path, kind); }

Sprite* Resources::LoadSprite(const std::string& path) {
    if (auto* sprite = dynamic_cast<Sprite*>(LoadKind(path, AssetKind::Sprite))) return sprite;
    // Reached when there is no sprite file or it failed to load.
    Texture2D* texture = LoadTexture2D(path);
    if (!texture) return nullptr;
    auto key = std::make_pair(path, AssetKind::Sprite);
    Sprite* whole = Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        {0.5f, 0.5f}, path);
    // Stored under the Sprite key, so the next LoadSprite returns this object from the cache. From
    // then on Load with AssetKind::Sprite finds it too, although no sprite file exists.
    cache()[key] = whole;
    return whole;
}

Texture2D* Resources::LoadTexture2D(const std::string& path) {
    return dynamic_cast<Texture2D*>(LoadKind(path, AssetKind::Texture));
}

AudioClip* Resources::LoadAudioClip(const std::string& path) {
    return dynamic_cast<AudioClip*>(LoadKind(path, AssetKind::AudioClip));
}

// Takes the name with its ending, reads the file on every call and, unlike ResourcesRoot, gives
// nullopt without an engine instead of throwing.
std::optional<std::vector<std::uint8_t>> Resources::ReadPackagedFile(const std::string& name) {
    if (!SafeName(name)) return std::nullopt;
    Engine* engine = Engine::Current();
    if (!engine) return std::nullopt;
    const fs::path root = engine->application().packagedResourcesFolder();
    return ReadFile(root, root / name);
}

std::shared_ptr<AsyncOperation> Resources::ReleaseUnusedAssets() {
    auto op = std::make_shared<UnloadOperation>();
    Engine* engine = Engine::Current();
    // Outside a frame the sweep runs at once and the operation is returned already done.
    if (!engine || !engine->inFrame()) {
        UnloadNow();
        op->done = true;
        return op;
    }
    // The hook needs its own id to remove itself, but the id is known only after AddFrameHook
    // returns. The shared value is filled in then and read when the hook runs, which makes it run
    // once.
    auto id = std::make_shared<Engine::HookId>(0);
    *id = engine->AddFrameHook(FramePhase::EndOfFrame, [op, id, engine] {
        UnloadNow();
        op->done = true;
        engine->RemoveFrameHook(*id);
    });
    return op;
}

// Drops only the cache entries; the objects are not destroyed here, and a later load makes new
// ones.
void Resources::Reset() { cache().clear(); }

}  // namespace engine
