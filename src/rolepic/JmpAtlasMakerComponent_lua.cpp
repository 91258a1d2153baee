// JmpAtlasMaker for the scripts: the component's instance and GenerateAtlas.
// A Lua function given as the callback (or made into an AtlasCallback) runs
// on the main thread when its request is delivered, with (width, height,
// format, rawData, atlasRects): rawData is the RGB 5-6-5 atlas as a byte
// string (rows bottom-up), atlasRects maps frame keys to AtlasRect.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "rolepic/JmpAtlasMakerComponent.h"
#include "rolepic/KelColorRef.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

using Callback = JmpAtlasMaker::AtlasCallback;

// The worker gets the colours as they are now: later script edits of the
// entries do not reach a request already made.
void Generate(std::shared_ptr<const Jmp> jmp, const std::optional<std::vector<KelColorRef>>& colorTable,
              Callback callback, std::optional<std::vector<int>> actions) {
    std::optional<ColorTable> colors;
    if (colorTable) colors = KelColorRef::Values(*colorTable);
    JmpAtlasMakerComponent::GenerateAtlas(std::move(jmp), colors ? &*colors : nullptr, std::move(callback),
                                          std::move(actions));
}

bool ComponentRegistered(luabind::State& lua) {
    return luabind::detail::GetCore(lua.L()).Find(luabind::detail::typeIndex<engine::Component>) != nullptr;
}

}  // namespace

void RegisterJmpAtlasMakerBindings(luabind::State& lua) {
    auto maker = lua.Class<JmpAtlasMakerComponent>("JmpAtlasMaker");
    if (ComponentRegistered(lua)) {
        maker.Inherits<engine::Component>();
        engine::luatypes::Add<JmpAtlasMakerComponent>("JmpAtlasMaker");
    }
    maker
        /// @lua JmpAtlasMaker.instance -- the one component, on the scene object "JmpAtlasMaker" made on first use
        .StaticReadOnly("instance", [] { return &JmpAtlasMakerComponent::instance(); })
        /// @lua JmpAtlasMaker.AtlasCallback(fn) -> AtlasCallback
        /// fn(width, height, format, rawData, atlasRects) as an atlas callback; a plain function works as well.
        .Static("AtlasCallback", [](Callback callback) { return callback; })
        /// @lua JmpAtlasMaker.GenerateAtlas(jmp, colorTable, callback [, actions])
        /// Packs the frames of jmp (of the poses in actions; nil: all) into an atlas on a worker thread; the
        /// callback gets it on the main thread, one request per frame in request order. colorTable nil: the
        /// picture's own. Nothing happens without jmp, callback or frames. A failed request is logged and its
        /// callback is not called; an error raised by the callback is logged.
        .Static("GenerateAtlas",
                [](std::shared_ptr<const Jmp> jmp, std::optional<std::vector<KelColorRef>> colorTable, Callback callback) {
                    Generate(std::move(jmp), colorTable, std::move(callback), std::nullopt);
                })
        .Static("GenerateAtlas", &Generate)
        /// @lua JmpAtlasMaker.pendingCount -- requests not yet delivered
        .StaticReadOnly("pendingCount", [] { return JmpAtlasMaker::instance().pendingCount(); });
}

}  // namespace orv
