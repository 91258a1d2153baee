// Binders of the engine's UI, tween and media classes, installed after the
// core ones (RegisterEngineClasses), bases before subclasses.
namespace luabind {
class State;
}

namespace engine {

// Declared here by hand rather than through headers. Each line must match the signature of its
// definition; a mismatch in the parameters shows up only when linking.
void RegisterRectTransform(luabind::State& lua);
void RegisterCamera(luabind::State& lua);
void RegisterSprite(luabind::State& lua);
void RegisterMaterial(luabind::State& lua);
void RegisterRenderer(luabind::State& lua);
void RegisterCanvas(luabind::State& lua);
void RegisterGraphics(luabind::State& lua);
void RegisterText(luabind::State& lua);
void RegisterEventSystem(luabind::State& lua);
void RegisterEventData(luabind::State& lua);
void RegisterInput(luabind::State& lua);
void RegisterLayout(luabind::State& lua);
void RegisterWidgets(luabind::State& lua);
void RegisterComponentLookups(luabind::State& lua);
void RegisterTweens(luabind::State& lua);
void RegisterAudio(luabind::State& lua);
void RegisterParticleSystem(luabind::State& lua);
void RegisterResources(luabind::State& lua);
void RegisterPrefab(luabind::State& lua);

// A new binder needs a declaration above and a call in one of these three functions; without the
// call its classes never reach the scripts. The calls follow the order of the declarations, except
// the component lookups, which go first.
void RegisterUIClasses(luabind::State& lua) {
    RegisterComponentLookups(lua);
    RegisterRectTransform(lua);
    RegisterCamera(lua);
    RegisterSprite(lua);
    RegisterMaterial(lua);
    RegisterRenderer(lua);
    RegisterCanvas(lua);
    RegisterGraphics(lua);
    RegisterText(lua);
    RegisterEventSystem(lua);
    RegisterEventData(lua);
    RegisterInput(lua);
    RegisterLayout(lua);
    RegisterWidgets(lua);
}

void RegisterTweenClasses(luabind::State& lua) { RegisterTweens(lua); }

// Kept apart from the UI and tween groups, so a caller can install each group on its own.
void RegisterMediaClasses(luabind::State& lua) {
    RegisterAudio(lua);
    RegisterParticleSystem(lua);
    RegisterResources(lua);
    RegisterPrefab(lua);
}

}  // namespace engine
