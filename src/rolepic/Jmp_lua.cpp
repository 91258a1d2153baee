// Jmp, Bmp and AtlasRect for the scripts. Pictures reach Lua shared (so a
// script's picture can be handed to JmpAtlasMaker.GenerateAtlas); animation
// and frame ids stay 0-based everywhere, also as the keys of `bmps`.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "luabind/State.h"
#include "rolepic/AtlasRect.h"
#include "rolepic/EngineTextureSink.h"
#include "rolepic/Jmp.h"
#include "rolepic/KelColorRef.h"
#include "rolepic/RawImageTarget.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

using Bytes = std::vector<uint8_t>;
using FramesByKey = std::map<int, std::map<int, BmpPtr>>;
using Entries = std::vector<KelColorRef>;

// References into the picture's palette; they keep the picture alive.
Entries PaletteOf(const std::shared_ptr<Jmp>& jmp) {
    return KelColorRef::EntriesOf(std::shared_ptr<ColorTable>(jmp, &jmp->colorTable));
}

std::shared_ptr<Jmp> ReadJmp(uint16_t picId, ERolePart part, const Bytes& jmpData, const Bytes& jxtData,
                             const std::optional<std::vector<int>>& actions) {
    return std::make_shared<Jmp>(picId, part, jmpData, jxtData, actions);
}

engine::Texture2D& Need(engine::Texture2D* texture) {
    if (texture == nullptr) throw std::invalid_argument("texture is nil");
    return *texture;
}

// bmps as animation id -> frame index -> Bmp; empty slots are absent.
std::optional<FramesByKey> BmpsOf(const Jmp& jmp) {
    if (!jmp.bmps) return std::nullopt;
    FramesByKey out;
    for (size_t a = 0; a < jmp.bmps->size(); ++a) {
        const AnimationSlot& slot = (*jmp.bmps)[a];
        if (!slot) continue;
        auto& frames = out[static_cast<int>(a)];
        for (size_t f = 0; f < slot->size(); ++f)
            if ((*slot)[f]) frames[static_cast<int>(f)] = (*slot)[f];
    }
    return out;
}

void RegisterBmp(luabind::State& lua) {
    lua.Class<Bmp>("Bmp")
        /// @lua Bmp.width, Bmp.height -- the full frame size
        .Field("width", &Bmp::width)
        .Field("height", &Bmp::height)
        /// @lua Bmp.dataOffsetX, Bmp.dataOffsetY -- the stored rectangle's top-left corner in the frame
        .Field("dataOffsetX", &Bmp::dataOffsetX)
        .Field("dataOffsetY", &Bmp::dataOffsetY)
        /// @lua Bmp.dataWidth, Bmp.dataHeight -- the stored rectangle's size
        .Field("dataWidth", &Bmp::dataWidth)
        .Field("dataHeight", &Bmp::dataHeight)
        /// @lua Bmp.data -- palette indices as a byte string, rows top-down (read-only)
        .ReadOnly("data", [](const Bmp& b) { return b.data; });
}

void RegisterAtlasRect(luabind::State& lua) {
    lua.Class<AtlasRect>("AtlasRect")
        /// @lua AtlasRect.height -- the frame's stored height
        .ReadOnly("height", [](const AtlasRect& r) { return r.height; })
        /// @lua AtlasRect.offset -- Vector2 from the frame's centre to its stored rectangle's centre (y down)
        .ReadOnly("offset", [](const AtlasRect& r) { return r.offset; })
        /// @lua AtlasRect.uvRect -- Rect in normalised atlas coordinates, origin bottom-left
        .ReadOnly("uvRect", [](const AtlasRect& r) { return r.uvRect; });
}

}  // namespace

void RegisterJmpBindings(luabind::State& lua) {
    RegisterBmp(lua);
    RegisterAtlasRect(lua);
    lua.Class<Jmp>("Jmp")
        /// @lua Jmp.New() -> Jmp -- an empty picture; also Jmp()
        .Factory([] { return std::make_shared<Jmp>(); })
        /// @lua Jmp.New(picId, rolePart, jmpData, jxtData [, actions]) -> Jmp
        /// Reads a picture blob and its frame-count table (byte strings); actions lists poses by their first
        /// animation id, nil loads every animation. Raises an error for a malformed blob.
        .Factory([](uint16_t picId, ERolePart part, const Bytes& jmpData, const Bytes& jxtData) {
            return ReadJmp(picId, part, jmpData, jxtData, std::nullopt);
        })
        .Factory(&ReadJmp)
        /// @lua Jmp.New(rolePart, texture, bmpCount) -> Jmp -- from a Texture2D stacking bmpCount frames, first on top
        .Factory([](ERolePart part, engine::Texture2D* texture, int bmpCount) {
            return std::make_shared<Jmp>(part, ReadRgbaImage(Need(texture)), bmpCount);
        })
        /// @lua Jmp.picId -- number
        .Field("picId", &Jmp::picId)
        /// @lua Jmp.rolePart -- ERolePart
        .Field("rolePart", &Jmp::rolePart)
        /// @lua Jmp.width, Jmp.height -- the largest frame size
        .Field("width", &Jmp::width)
        .Field("height", &Jmp::height)
        /// @lua Jmp.colorTable -- array of KelColor referring to the picture's own palette
        /// Changing an entry (`jmp.colorTable[41].r = 77`, `KelColor.Tint(jmp.colorTable, ...)`) changes the
        /// picture; assigning an array copies its colours into the palette.
        .Property("colorTable", &PaletteOf,
                  [](Jmp& jmp, const Entries& colors) { jmp.colorTable = KelColorRef::Values(colors); })
        /// @lua Jmp.bmps -- {[animationId] = {[frameIndex] = Bmp}}, nil without frames table
        /// Ids are 0-based and empty slots are absent, so `#` and ipairs miss entries: iterate with pairs
        /// (`for animationId, frames in pairs(jmp.bmps) do for frameIndex, bmp in pairs(frames) do ... end end`)
        /// or index by id (`jmp.bmps[8] and jmp.bmps[8][0]`).
        .ReadOnly("bmps", &BmpsOf)
        /// @lua Jmp:GetBmp(animationId, frameIndex) -> Bmp | nil -- ids clamped to the last slots
        .Method("GetBmp", &Jmp::GetBmp)
        /// @lua Jmp:GetAnimationFrameCount(animationId) -> number
        .Method("GetAnimationFrameCount", &Jmp::GetAnimationFrameCount)
        /// @lua Jmp:GetAnimationFrameHeight(animationId) -> number
        .Method("GetAnimationFrameHeight", &Jmp::GetAnimationFrameHeight)
        /// @lua Jmp.GetPoseDirCount(pose) -> number
        .Static("GetPoseDirCount", &Jmp::GetPoseDirCount)
        /// @lua Jmp.GetAnimationMirrorId(animationId, reverse) -> number
        .Static("GetAnimationMirrorId", &Jmp::GetAnimationMirrorId)
        /// @lua Jmp.Combine(jmps) -> Jmp | nil -- merges the parts of an array in order; holes (nil) are skipped
        .Static("Combine",
                [](const std::map<int, Jmp*>& parts) {
                    std::vector<const Jmp*> ordered;
                    for (const auto& [index, jmp] : parts) ordered.push_back(jmp);
                    return Jmp::Combine(ordered);
                })
        /// @lua Jmp:Draw(texture, colorTable, animationId, frameIndex) -> bool
        /// Draws one frame into a 24-bit RGB Texture2D of the frame's size, black where nothing is drawn.
        .Method("Draw",
                [](Jmp& jmp, engine::Texture2D* texture, const Entries& colors, int a, int f) {
                    EngineTextureSink sink(Need(texture));
                    return jmp.Draw(sink, KelColorRef::Values(colors), a, f);
                })
        /// @lua Jmp:Draw(texture, colorTable, animationId, frameIndex, shadowJmp, shadowDirection, shadowOffset) -> bool
        /// The same over frame 0 of animation shadowDirection of shadowJmp (nil: no shadow).
        .Method("Draw",
                [](Jmp& jmp, engine::Texture2D* texture, const Entries& colors, int a, int f, const Jmp* shadow,
                   int shadowDirection, int shadowOffset) {
                    EngineTextureSink sink(Need(texture));
                    return jmp.Draw(sink, KelColorRef::Values(colors), a, f, shadow, shadowDirection, shadowOffset);
                })
        /// @lua Jmp:Draw(rawImage, atlasRects, animationId, frameIndex, offsetX, offsetY) -> bool
        /// Shows the frame's rectangle (atlasRects: frame key -> Rect) on a RawImage at its pixel size and
        /// place; the widget is enabled when the frame is there and disabled otherwise.
        .Method("Draw",
                [](const Jmp& jmp, engine::RawImage* rawImage, const std::map<int, engine::Rect>& rects, int a, int f,
                   int offsetX, int offsetY) {
                    if (rawImage == nullptr) throw std::invalid_argument("rawImage is nil");
                    RawImageTarget target(*rawImage);
                    return jmp.Draw(target, rects, a, f, offsetX, offsetY);
                })
        /// @lua Jmp:GetRawData(colorTable, animationId, frameIndex) -> string | nil
        /// RGB bytes of one frame, rows bottom-up, green outside the stored rectangle.
        .Method("GetRawData",
                [](Jmp& jmp, const Entries& colors, int a, int f) -> std::optional<Bytes> {
                    const Bytes* raw = jmp.GetRawData(KelColorRef::Values(colors), a, f);
                    if (raw == nullptr) return std::nullopt;
                    return *raw;
                })
        /// @lua Jmp.JMP_HEADER_SIZE -- 14
        .Constant("JMP_HEADER_SIZE", Jmp::JMP_HEADER_SIZE)
        /// @lua Jmp.BMP_HEADER_SIZE -- 40
        .Constant("BMP_HEADER_SIZE", Jmp::BMP_HEADER_SIZE);
}

}  // namespace orv
