#include "resources/ResourceServices_lua.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/gfx/Sprite.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "resources/OrvAtlasManager.h"
#include "resources/OrvParticleManager.h"

namespace orv {

void RegisterAtlasAndParticleManagers(luabind::State& lua) {
    using luabind::LuaFunction;
    lua.Class<OrvAtlasManager>("OrvAtlasManager")
        /// @lua OrvAtlasManager.New() -> OrvAtlasManager -- an empty atlas list
        .Inherits<engine::Object>()
        .Factory([] { return OrvAtlasManager::Create(); })
        /// @lua OrvAtlasManager.initialized -- boolean: the atlas load has answered
        .StaticReadOnly("initialized", [] { return OrvAtlasManager::initialized; })
        /// @lua OrvAtlasManager.instance -- the loaded atlas list or nil
        .StaticReadOnly("instance", [] { return OrvAtlasManager::instance.Get(); })
        /// @lua OrvAtlasManager.Initialize([fn]) -- loads "Atlas" (lock name "UI"); fn() once the table is built
        .Static("Initialize", [](const LuaFunction& fn) {
            OrvAtlasManager::Initialize(fn.Empty() ? std::function<void()>() : [fn] { fn.Call(); });
        })
        .Static("Initialize", [] { OrvAtlasManager::Initialize(); })
        /// @lua OrvAtlasManager.Get(atlasName, spriteName) -> Sprite|nil
        .Static("Get", &OrvAtlasManager::Get)
        /// @lua OrvAtlasManager:Add(atlasName, sprite) -- appends to both lists
        .Method("Add", &OrvAtlasManager::Add)
        /// @lua OrvAtlasManager.atlasNames (list of texts), OrvAtlasManager.sprites (list of Sprites) -- the parallel lists
        .Property("atlasNames", [](const OrvAtlasManager& a) { return a.atlasNames; },
                  [](OrvAtlasManager& a, const std::vector<std::string>& v) { a.atlasNames = v; })
        .Property(
            "sprites",
            [](const OrvAtlasManager& a) {
                std::vector<engine::Sprite*> out;
                for (const auto& s : a.sprites) out.push_back(s.Get());
                return out;
            },
            [](OrvAtlasManager& a, const std::vector<engine::Sprite*>& v) {
                a.sprites.clear();
                for (auto* s : v) a.sprites.emplace_back(s);
            });

    using P = OrvParticleManager;
    lua.Class<P>("OrvParticleManager")
        .Inherits<engine::Component>()
        /// @lua OrvParticleManager.particleId -- number, the effect an instance was made from
        .Property("particleId", [](const P& p) { return static_cast<int>(p.particleId); },
                  [](P& p, int id) { p.particleId = static_cast<std::uint16_t>(id); })
        /// @lua OrvParticleManager.particleRoot -- GameObject "OrvParticleManager", the default parent
        .StaticReadOnly("particleRoot", [] { return P::particleRoot(); })
        /// @lua OrvParticleManager.enableParticle -- boolean, read-only (SwitchParticle sets it)
        .StaticReadOnly("enableParticle", [] { return P::enableParticle; })
        /// @lua OrvParticleManager.Load(id, fn) -- fn(assetName, template) once loaded (at once when cached)
        .Static("Load", [](std::uint16_t id, const LuaFunction& fn) {
            P::Load(id, [fn](const std::string& name, engine::Object* effect) {
                if (!fn.Empty()) fn.Call(name, effect);
            });
        })
        /// @lua OrvParticleManager.PreLoad(id)
        .Static("PreLoad", &P::PreLoad)
        /// @lua OrvParticleManager.Play(id, parent[, position]), OrvParticleManager.PlayLoop(id, parent) -- parent may be nil
        .Static("Play", [](std::uint16_t id, engine::Transform* parent) { P::Play(id, parent); })
        .Static("Play", [](std::uint16_t id, engine::Transform* parent, engine::Vector3 position) {
            P::Play(id, parent, position);
        })
        .Static("PlayLoop", &P::PlayLoop)
        /// @lua OrvParticleManager.Stop([id[, parent]]) -- all, one id, or one id under one parent
        .Static("Stop", [] { P::Stop(); })
        .Static("Stop", [](std::uint16_t id) { P::Stop(id); })
        .Static("Stop", [](std::uint16_t id, engine::Transform* parent) { P::Stop(id, parent); })
        /// @lua OrvParticleManager.SwitchParticle(enable) -- off also stops every instance
        .Static("SwitchParticle", &P::SwitchParticle);

    // By name, as scripts add and find them.
    engine::luatypes::Add<OrvParticleManager>("OrvParticleManager");
}

}  // namespace orv
