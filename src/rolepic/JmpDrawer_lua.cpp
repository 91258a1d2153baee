// JmpDrawer for the scripts: requests, frame drawing and the listener. Ids
// and tint codes are plain numbers; actions is an array of pose ids or nil.
#include <map>
#include <optional>
#include <vector>

#include "engine/ComponentTypes_lua.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "luabind/State.h"
#include "rolepic/JmpDrawer.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

using Actions = std::optional<std::vector<int>>;
using Variant = void (JmpDrawer::*)(const JmpDrawer::PartIds&, const JmpDrawer::TintCodes&, const Actions&);

template <Variant Fn>
void Request(JmpDrawer& d, uint16_t body, uint16_t hair, uint16_t helm, uint16_t wrist, uint16_t boots,
             uint16_t clothes, uint16_t equip, uint16_t weapon, uint16_t cape, int t1, int t2, int t3, int t4, int t5,
             const Actions& actions) {
    (d.*Fn)({body, hair, helm, wrist, boots, clothes, equip, weapon, cape}, {t1, t2, t3, t4, t5}, actions);
}

template <Variant Fn>
void RequestAll(JmpDrawer& d, uint16_t body, uint16_t hair, uint16_t helm, uint16_t wrist, uint16_t boots,
                uint16_t clothes, uint16_t equip, uint16_t weapon, uint16_t cape, int t1, int t2, int t3, int t4,
                int t5) {
    (d.*Fn)({body, hair, helm, wrist, boots, clothes, equip, weapon, cape}, {t1, t2, t3, t4, t5}, std::nullopt);
}

bool ComponentRegistered(luabind::State& lua) {
    return luabind::detail::GetCore(lua.L()).Find(luabind::detail::typeIndex<engine::Component>) != nullptr;
}

}  // namespace

void RegisterJmpDrawerBindings(luabind::State& lua) {
    auto drawer = lua.Class<JmpDrawer>("JmpDrawer");
    if (ComponentRegistered(lua)) drawer.Inherits<engine::Component>();
    drawer
        /// @lua JmpDrawer.frameInterval -- 0.2: seconds between frames of the self-running animation
        .Constant("frameInterval", JmpDrawer::frameInterval)
        /// @lua JmpDrawer.rawImage -- the RawImage on the same element; JmpDrawer.atlas -- Texture2D|nil; read-only
        .ReadOnly("rawImage", &JmpDrawer::rawImage)
        .ReadOnly("atlas", &JmpDrawer::atlas)
        /// @lua JmpDrawer.active -- true while an atlas table or a special table is present
        .ReadOnly("active", &JmpDrawer::active)
        /// @lua JmpDrawer.color -- Color of the widget, read and write
        .Property("color", &JmpDrawer::color, &JmpDrawer::SetColor)
        /// @lua JmpDrawer.luaListener -- function|nil, called without arguments when a request completes
        .Field("luaListener", &JmpDrawer::luaListener)
        /// @lua JmpDrawer.offsetX, JmpDrawer.offsetY -- extra position of every drawn frame
        .Field("offsetX", &JmpDrawer::offsetX)
        .Field("offsetY", &JmpDrawer::offsetY)
        /// @lua JmpDrawer:GenerateAndDraw(body, hair, helm, wrist, boots, clothes, equip, weapon, cape, tint1, tint2, tint3, tint4, tint5 [, actions])
        /// Requests a character: nine picture ids (0: none), five tint codes and the poses to pack (nil: all).
        /// The atlas arrives in a later frame; the same request again only calls luaListener.
        .Method("GenerateAndDraw", &Request<&JmpDrawer::GenerateAndDraw>)
        .Method("GenerateAndDraw", &RequestAll<&JmpDrawer::GenerateAndDraw>)
        /// @lua JmpDrawer:GenerateAndDraw2(...) -- the same; the atlas is taken only while TexturePool is below max
        .Method("GenerateAndDraw2", &Request<&JmpDrawer::GenerateAndDraw2>)
        .Method("GenerateAndDraw2", &RequestAll<&JmpDrawer::GenerateAndDraw2>)
        /// @lua JmpDrawer:Draw(animationId, animationFrame [, mirror]) -> number -- the frame index shown
        .Method("Draw", [](JmpDrawer& d, int a, int f) { return d.Draw(a, f, false); })
        .Method("Draw", [](JmpDrawer& d, int a, int f, bool mirror) { return d.Draw(a, f, mirror); })
        /// @lua JmpDrawer:DrawSpecial(texture, width, height, rects) -- shows texture with its own {[frameKey] = AtlasRect}
        .Method("DrawSpecial", [](JmpDrawer& d, engine::Texture2D* texture, int w, int h,
                                  const std::map<int, AtlasRect>& rects) { d.DrawSpecial(texture, w, h, rects); })
        /// @lua JmpDrawer:DrawDefault() -- back to the character's own atlas
        .Method("DrawDefault", &JmpDrawer::DrawDefault)
        /// @lua JmpDrawer:GetFrameCount(animationId) -> number; JmpDrawer:GetHeight(animationId) -> number
        .Method("GetFrameCount", &JmpDrawer::GetFrameCount)
        .Method("GetHeight", &JmpDrawer::GetHeight)
        /// @lua JmpDrawer:Disable() -> boolean -- drops the character; true when it had a texture
        .Method("Disable", &JmpDrawer::Disable);
    engine::luatypes::Add<JmpDrawer>("JmpDrawer");
}

}  // namespace orv
