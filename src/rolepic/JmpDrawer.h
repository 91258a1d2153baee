// Shows a whole character on a UI element beside its raw-image widget. A
// request names nine picture ids, five tint codes and the poses needed; the
// drawer reads the parts from the archives, merges them, tints the merged
// palette, has the frames packed into an atlas on a worker, uploads the
// atlas into a pooled texture and from then on points the widget at one
// frame's region at a time: by itself five frames a second, or on request,
// mirrored or not.
//
// Main thread only, apart from the request's merge, tint and packing: the
// parts are read, and the merge's layout checked, on the main thread; the
// atlas worker then merges and tints its own parts and packs them, so any
// outcome a script can see (the key, a disabled drawer and the listener for
// no parts, "Generate Atlas Error !! " logs) still happens inside the call.
// Atlas deliveries hold the drawer weakly: one destroyed
// before its atlas arrives is skipped. Pixels the atlas leaves uncovered
// (RGB 5-6-5 value 0) are shown transparent through the texture's colour key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/ui/RawImage.h"
#include "rolepic/AtlasRect.h"
#include "rolepic/PixelTargets.h"

namespace orv {

class JmpDrawer : public engine::Component {
public:
    using RectTable = std::map<int, AtlasRect>;
    using Listener = std::function<void()>;

    static constexpr float frameInterval = 0.2f;

    // The nine picture ids of a character, in request order.
    struct PartIds {
        uint16_t bodyPicId = 0, hairPicId = 0, helmPicId = 0, wristPicId = 0, bootsPicId = 0, clothesPicId = 0,
                 equipPicId = 0, weaponPicId = 0, capePicId = 0;
    };
    struct TintCodes {
        int colorTint1 = 0, colorTint2 = 0, colorTint3 = 0, colorTint4 = 0, colorTint5 = 0;
    };

    engine::RawImage* rawImage() const { return rawImage_.Get(); }
    engine::RectTransform* rectTransform() const { return rectTransform_.Get(); }
    const std::optional<std::string>& atlasKey() const { return atlasKey_; }
    engine::Texture2D* atlas() const { return atlas_.Get(); }
    const std::optional<RectTable>& atlasRects() const { return atlasRects_; }
    const std::optional<RectTable>& specialRects() const { return specialRects_; }

    // Called without arguments when a request completes.
    Listener luaListener;
    int32_t animationId = 0;
    int32_t animationFrame = 0;
    double animationTime = 0;  // game time, as the engine keeps it
    int32_t offsetX = 0;
    int32_t offsetY = 0;

    // A table is present (the atlas's or a special one).
    bool active() const { return atlasRects_.has_value() || specialRects_.has_value(); }
    engine::Color color() const;
    void SetColor(engine::Color color);

    void GenerateAndDraw(const PartIds& ids, const TintCodes& tints, const std::optional<std::vector<int>>& actions);
    // The same, but the atlas is taken only while the texture pool is below its budget.
    void GenerateAndDraw2(const PartIds& ids, const TintCodes& tints, const std::optional<std::vector<int>>& actions);

    int Draw(int animationId, int animationFrame) { return Draw(animationId, animationFrame, false); }
    // Shows one frame; returns the frame index actually shown.
    int Draw(int animationId, int animationFrame, bool mirror);
    // Shows another texture with its own rectangle table (width and height are not used).
    void DrawSpecial(engine::Texture2D* texture, int width, int height, RectTable rects);
    void DrawDefault();
    int GetFrameCount(int animationId) const;
    int GetHeight(int animationId) const;
    // Drops the character and gives its texture back to the pool; true when
    // there was a texture.
    bool Disable();

    // The identity of a request: ids, tints and actions joined by "_".
    static std::string MakeAtlasKey(const PartIds& ids, const TintCodes& tints,
                                    const std::optional<std::vector<int>>& actions);

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Delivery { Always, WithinBudget };
    void Request(const PartIds& ids, const TintCodes& tints, const std::optional<std::vector<int>>& actions,
                 Delivery delivery);
    void ReceiveAtlas(int width, int height, PixelFormat format, const std::vector<uint8_t>& rawData,
                      const RectTable& rects, Delivery delivery);
    void Step();
    void CallListener();

    engine::Ref<engine::RawImage> rawImage_;
    engine::Ref<engine::RectTransform> rectTransform_;
    std::optional<std::string> atlasKey_;
    engine::Ref<engine::Texture2D> atlas_;
    std::optional<RectTable> atlasRects_;
    std::optional<RectTable> specialRects_;
};

}  // namespace orv
