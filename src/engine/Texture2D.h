// A texture held in memory (rendering comes later). Formats use the engine's
// numbering; compressed formats are stored as opaque data and cannot be read
// back as pixels. Raw data rows run bottom-up: row 0 is the bottom row.
// Textures are engine objects: made with Texture2D::Create, destroyed with
// Object::Destroy, referenced weakly with Ref<Texture2D>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"

namespace engine {

enum class TextureFormat : int {
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    RGBA4444 = 13,
    BGRA32 = 14,
    ETC_RGB4 = 34,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
};

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture2D final : public Object {
public:
    // Largest width or height accepted; sizes come from files and downloads.
    static constexpr int kMaxSize = 16384;

    // Throws std::invalid_argument for an unknown format or a size outside
    // 1..kMaxSize. The pixels start zeroed.
    static Texture2D* Create(int width, int height, TextureFormat format, bool mipChain = false);
    Texture2D(int width, int height, TextureFormat format, bool mipChain);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return mipCount_; }
    static bool IsKnownFormat(int format);
    static bool IsCompressed(TextureFormat format);
    static std::string FormatName(TextureFormat format);
    // Bytes of one mip level of that size; 0 for an unknown format.
    static std::size_t LevelSize(TextureFormat format, int width, int height);

    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    float mipMapBias() const { return mipMapBias_; }
    void SetMipMapBias(float bias) { mipMapBias_ = bias; }
    bool isReadable() const { return readable_; }
    // Pixels of exactly this RGB are shown fully transparent when the
    // texture is drawn (its stored pixels keep their alpha). For opaque
    // formats whose unused pixels carry one marker colour.
    const std::optional<Color32>& transparentColorKey() const { return colorKey_; }
    void SetTransparentColorKey(std::optional<Color32> key) { colorKey_ = key; }  // shown from the next Apply

    // Replaces the data. The size must be exactly the first level's size or
    // the whole mip chain's; otherwise nothing changes, an error is logged
    // and false is returned.
    bool LoadRawTextureData(std::span<const std::uint8_t> data);
    const std::vector<std::uint8_t>& GetRawTextureData() const { return data_; }

    // Pixel (x, y) with y = 0 the bottom row, clamped to the texture.
    // Throws std::logic_error for compressed or non-readable textures.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    void SetPixel(int x, int y, Color color);
    // All pixels of level 0, bottom row first.
    std::vector<Color32> GetPixels32() const;

    // Marks the data as uploaded; makeNoLongerReadable drops the CPU copy.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    int applyCount() const { return applyCount_; }

private:
    std::size_t ChainSize() const;
    std::uint8_t* PixelAt(int x, int y);
    const std::uint8_t* PixelAt(int x, int y) const;

    int width_, height_;
    TextureFormat format_;
    int mipCount_ = 1;
    FilterMode filterMode_ = FilterMode::Bilinear;
    float mipMapBias_ = 0;
    bool readable_ = true;
    int applyCount_ = 0;
    std::optional<Color32> colorKey_;
    std::vector<std::uint8_t> data_;
};

}  // namespace engine
