/*
 * Holds a texture's bytes in one CPU-side buffer, with level 0 at the front, and converts single
 * level-0 pixels to and from Color32. Two size tables, bytes per pixel and bytes per 4x4 block,
 * decide which formats are accepted, how large a level is and whether pixels can be addressed.
 * Pixel reads and writes both go through PixelAt, which checks access and clamps the coordinates.
 * Apply can drop the buffer; pixel access then throws until LoadRawTextureData fills it again.
 */
#include "engine/Texture2D.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// Zero means "not an uncompressed format". A format has an entry here or in BlockBytes, not in
// both, and callers use the zero to tell the two kinds apart.
int BytesPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8: return 1;
        case TextureFormat::ARGB4444:
        case TextureFormat::RGB565:
        case TextureFormat::RGBA4444: return 2;
        case TextureFormat::RGB24: return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32:
        case TextureFormat::BGRA32: return 4;
        default: return 0;
    }
}
// Bytes per 4x4 block of the block-compressed formats.
int BlockBytes(TextureFormat f) {
    switch (f) {
        case TextureFormat::ETC_RGB4:
        case TextureFormat::ETC2_RGB:
        case TextureFormat::ETC2_RGBA1: return 8;
        case TextureFormat::ETC2_RGBA8: return 16;
        default: return 0;
    }
}
// Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255 and 8
// becomes 136 (0x88).
std::uint8_t Expand4(unsigned v) { return static_cast<std::uint8_t>(v * 17); }
// The top bits are copied into the empty low bits so that full intensity stays full: 31 gives 248
// | 7 = 255, where a plain shift would stop at 248.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
}  // namespace

bool Texture2D::IsKnownFormat(int format) {
    // The enum has a fixed underlying type of int, so casting any number is well defined; an
    // unlisted one falls to the default cases and yields zero.
    auto f = static_cast<TextureFormat>(format);
    return BytesPerPixel(f) > 0 || BlockBytes(f) > 0;
}

bool Texture2D::IsCompressed(TextureFormat format) { return BlockBytes(format) > 0; }

std::string Texture2D::FormatName(TextureFormat format) {
    switch (format) {
        case TextureFormat::Alpha8: return "Alpha8";
        case TextureFormat::ARGB4444: return "ARGB4444";
        case TextureFormat::RGB24: return "RGB24";
        case TextureFormat::RGBA32: return "RGBA32";
        case TextureFormat::ARGB32: return "ARGB32";
        case TextureFormat::RGB565: return "RGB565";
        case TextureFormat::RGBA4444: return "RGBA4444";
        case TextureFormat::BGRA32: return "BGRA32";
        case TextureFormat::ETC_RGB4: return "ETC_RGB4";
        case TextureFormat::ETC2_RGB: return "ETC2_RGB";
        case TextureFormat::ETC2_RGBA1: return "ETC2_RGBA1";
        case TextureFormat::ETC2_RGBA8: return "ETC2_RGBA8";
    }
    // Reached for values outside the enumeration, which are shown by number.
    return std::to_string(static_cast<int>(format));
}

std::size_t Texture2D::LevelSize(TextureFormat format, int width, int height) {
    auto w = static_cast<std::size_t>(std::max(width, 1)), h = static_cast<std::size_t>(std::max(height, 1));
    if (int bpp = BytesPerPixel(format)) return w * h * static_cast<std::size_t>(bpp);
    // Partly covered blocks count as whole ones: a 5x5 ETC_RGB4 level takes 2 * 2 * 8 = 32 bytes,
    // and a 1x1 level still takes 8.
    if (int block = BlockBytes(format)) return ((w + 3) / 4) * ((h + 3) / 4) * static_cast<std::size_t>(block);
    return 0;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format) {
    if (!IsKnownFormat(static_cast<int>(format)))
        throw std::invalid_argument("Texture2D: unsupported texture format " + std::to_string(static_cast<int>(format)));
    // Checked before anything is allocated. At the limit, level 0 of a 4-byte format is 16384 *
    // 16384 * 4 bytes, or 1 GiB.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize)
        throw std::invalid_argument("Texture2D: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    // One extra level per halving of the longer side: 8x2 steps through 8, 4 and 2, giving four
    // levels (8x2, 4x1, 2x1, 1x1).
    if (mipChain)
        for (int s = std::max(width, height); s > 1; s /= 2) ++mipCount_;
    // Must follow the mip loop, because ChainSize reads mipCount_.
    data_.assign(ChainSize(), 0);
}

// The constructor runs first, so bad arguments are reported even without an engine. If there is
// none, the unique_ptr frees the texture during the throw; otherwise ownership moves to the engine
// and the caller gets a non-owning pointer.
Texture2D* Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
    auto texture = std::make_unique<Texture2D>(width, height, format, mipChain);
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error("Texture2D::Create needs a running engine");
    return engine->Adopt(std::move(texture));
}

// Sums the levels, halving each side with rounding down but never below 1. A 4x4 RGBA32 texture
// with three levels needs 64 + 16 + 4 = 84 bytes.
std::size_t Texture2D::ChainSize() const {
    std::size_t total = 0;
    int w = width_, h = height_;
    for (int level = 0; level < mipCount_; ++level) {
        total += LevelSize(format_, w, h);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return total;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
    std::size_t level0 = LevelSize(format_, width_, height_);
    std::size_t chain = ChainSize();
    if (data.size() != level0 && data.size() != chain) {
        Debug::LogError("LoadRawTextureData: " + std::to_string(data.size()) + " bytes do not fit a " +
                        std::to_string(width_) + "x" + std::to_string(height_) + " " + FormatName(format_) +
                        " texture (" + std::to_string(level0) + " expected)");
        return false;
    }
    // When only level 0 is supplied, this leaves the smaller levels zeroed instead of holding the
    // previous image.
    std::fill(data_.begin(), data_.end(), std::uint8_t{0});
    // The buffer is empty after Apply has dropped it, so it has to grow before the copy.
    if (data_.size() < data.size()) data_.resize(data.size());
    std::copy(data.begin(), data.end(), data_.begin());
    readable_ = true;
    return true;
}

const std::uint8_t* Texture2D::PixelAt(int x, int y) const {
    // Comes before any address is formed, since a texture made non-readable by Apply has no buffer
    // left to point into.
    if (!readable_) throw std::logic_error("Texture '" + name() + "' is not readable");
    int bpp = BytesPerPixel(format_);
    if (bpp == 0) throw std::logic_error("Texture '" + name() + "' has a compressed format and cannot be read as pixels");
    // Coordinates outside the texture take the nearest edge pixel: with a width of 4, x = -1 reads
    // column 0 and x = 7 reads column 3.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Rows are packed without padding. In a 4-wide RGB24 texture, pixel (2, 1) starts at byte (1 *
    // 4 + 2) * 3 = 18.
    return data_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                              static_cast<std::size_t>(bpp);
}

std::uint8_t* Texture2D::PixelAt(int x, int y) {
    // Casting const away is valid here because this overload runs on a non-const object that owns
    // the bytes.
    return const_cast<std::uint8_t*>(static_cast<const Texture2D*>(this)->PixelAt(x, y));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    const std::uint8_t* p = PixelAt(x, y);
    switch (format_) {
        // Alpha8 stores no colour, so it reads as white with the stored alpha; formats without
        // alpha read as opaque.
        case TextureFormat::Alpha8: return {255, 255, 255, p[0]};
        case TextureFormat::RGB24: return {p[0], p[1], p[2], 255};
        case TextureFormat::RGBA32: return {p[0], p[1], p[2], p[3]};
        case TextureFormat::ARGB32: return {p[1], p[2], p[3], p[0]};
        case TextureFormat::BGRA32: return {p[2], p[1], p[0], p[3]};
        case TextureFormat::RGB565: {
            unsigned v = p[0] | (p[1] << 8);  // little-endian 16-bit pixels
            // Red sits in the top five bits: 0xF800 becomes (255, 0, 0, 255).
            return {Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
        }
        case TextureFormat::RGBA4444: {
            unsigned v = p[0] | (p[1] << 8);
            return {Expand4((v >> 12) & 15), Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15)};
        }
        case TextureFormat::ARGB4444: {
            unsigned v = p[0] | (p[1] << 8);
            // Alpha takes the top four bits here, unlike RGBA4444: 0xF00F is opaque blue in this
            // format but opaque red in that one.
            return {Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand4((v >> 12) & 15)};
        }
        default: break;
    }
    // PixelAt has already rejected formats without a pixel size, so this is reached only if a
    // format is added to BytesPerPixel but not to the switch.
    throw std::logic_error("GetPixel: unsupported format");
}

// Writes level 0 only; the smaller mip levels keep their bytes. The channel orders must mirror
// those in GetPixel32.
void Texture2D::SetPixel(int x, int y, Color color) {
    Color32 c = color.ToColor32();
    std::uint8_t* p = PixelAt(x, y);
    // Low byte first, matching how GetPixel32 assembles its 16-bit values.
    auto put16 = [p](unsigned v) {
        p[0] = static_cast<std::uint8_t>(v & 0xff);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    };
    switch (format_) {
        case TextureFormat::Alpha8: p[0] = c.a; break;
        case TextureFormat::RGB24: p[0] = c.r, p[1] = c.g, p[2] = c.b; break;
        case TextureFormat::RGBA32: p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a; break;
        case TextureFormat::ARGB32: p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b; break;
        case TextureFormat::BGRA32: p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a; break;
        // Low bits are dropped, so a read may differ from what was written: red 200 is stored as
        // 25 and comes back as 206. Alpha is not stored.
        case TextureFormat::RGB565: put16(((c.r >> 3u) << 11) | ((c.g >> 2u) << 5) | (c.b >> 3u)); break;
        case TextureFormat::RGBA4444: put16(((c.r >> 4u) << 12) | ((c.g >> 4u) << 8) | ((c.b >> 4u) << 4) | (c.a >> 4u)); break;
        case TextureFormat::ARGB4444: put16(((c.a >> 4u) << 12) | ((c.r >> 4u) << 8) | ((c.g >> 4u) << 4) | (c.b >> 4u)); break;
        default: break;
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel32(x, y));
    return out;
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    ++applyCount_;
    if (makeNoLongerReadable) {
        readable_ = false;
        data_.clear();
        // clear() alone keeps the capacity; this asks the vector to give the memory back.
        data_.shrink_to_fit();
    }
}

}  // namespace engine
