/*
 * Converts between PNG or JPEG bytes and bottom-up RGBA pixels, using SDL and SDL_image. Decoding
 * reads the dimensions from the header first, rejects oversized pictures, then decodes, converts
 * to RGBA32 and flips the rows. Encoding flips them back into a surface and saves it through a
 * stream that appends to a vector. Decoding reports failure as nullopt with a message, encoding as
 * an empty vector.
 */
#include "engine/web/TextureData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace engine {

namespace {

void InitImageDecoders() {
    static std::once_flag once;
    // call_once lets several threads decode or encode at once while the initialisation runs a
    // single time.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Each step shifts the earlier bytes up by eight bits: 0x01, 0x02 gives 1 * 256 + 2 = 258. At most
// four bytes fit the result.
std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

struct Dimensions {
    std::uint32_t width = 0, height = 0;
};

// Width and height from a PNG's IHDR chunk or a JPEG's first frame header;
// nullopt when the bytes are neither (or the header is cut short).
std::optional<Dimensions> PeekDimensions(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk's length and type (4 each), then width at 16
    // and height at 20.
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, sizeof kPng) == 0 && std::memcmp(&b[12], "IHDR", 4) == 0) {
        return Dimensions{BigEndian(&b[16], 4), BigEndian(&b[20], 4)};
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    // Starts after the two-byte start-of-image marker and walks from segment to segment until a
    // frame header appears.
    std::size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        const std::size_t length = BigEndian(&b[pos + 2], 2);
        // C4, C8 and CC lie inside the frame header range but mark other segments, so their bytes
        // must not be read as dimensions.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // After marker and length comes one precision byte, then height at +5 and width at +7,
            // so nine bytes are needed.
            if (pos + 9 > b.size()) return std::nullopt;
            return Dimensions{BigEndian(&b[pos + 7], 2), BigEndian(&b[pos + 5], 2)};
        }
        // The length counts its own two bytes, so a smaller one is malformed. Rejecting it also
        // means each skip moves at least four bytes on.
        if (length < 2) return std::nullopt;
        // The marker's two bytes are not in the length: from position 2 with length 16, the next
        // marker is at 20.
        pos += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TextureData> DecodeTexture(std::span<const std::uint8_t> bytes, std::string& error) {
    // SDL takes the size as an int, so anything larger is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "Failed to decode texture: no picture data";
        return std::nullopt;
    }
    const auto size = PeekDimensions(bytes);
    if (!size) {
        error = "Failed to decode texture: not a PNG or JPEG picture";
        return std::nullopt;
    }
    // Checked on the header alone, so a small file that declares a huge picture is refused before
    // its pixels are allocated.
    if (size->width > kMaxTextureDimension || size->height > kMaxTextureDimension) {
        error = "Failed to decode texture: " + std::to_string(size->width) + "x" + std::to_string(size->height) +
                " exceeds the largest texture size " + std::to_string(kMaxTextureDimension);
        return std::nullopt;
    }
    InitImageDecoders();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("Failed to decode texture: ") + SDL_GetError();
        return std::nullopt;
    }
    // The 1 hands the stream to SDL_image, which closes it on failure too, so no path here frees
    // rw.
    Surface decoded(IMG_Load_RW(rw, 1));
    if (!decoded) {
        error = std::string("Failed to decode texture: ") + IMG_GetError();
        return std::nullopt;
    }
    // ABGR8888 is R, G, B, A in memory order on little-endian machines;
    // RGBA32 names that byte order on every machine.
    Surface rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("Failed to decode texture: ") + SDL_GetError();
        return std::nullopt;
    }
    TextureData texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    texture.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because pitch may exceed rowBytes through padding. With three rows, source
    // row 0 lands at offset 2 * rowBytes and row 2 at 0.
    for (int row = 0; row < rgba->h; ++row) {
        // Surfaces run top-down; textures bottom-up.
        std::memcpy(&texture.pixels[rowBytes * static_cast<std::size_t>(rgba->h - 1 - row)],
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    }
    return texture;
}

namespace {

// A top-down RGBA32 surface over a copy of the texture's rows.
Surface ToSurface(const TextureData& texture) {
    // The pixel count must match the dimensions exactly, or the row copies below would read
    // outside the vector.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() != static_cast<std::size_t>(texture.width) * texture.height * 4) {
        return nullptr;
    }
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, texture.width, texture.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(texture.width) * 4;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < texture.height; ++row) {
        std::memcpy(target + static_cast<std::size_t>(row) * static_cast<std::size_t>(surface->pitch),
                    &texture.pixels[rowBytes * static_cast<std::size_t>(texture.height - 1 - row)], rowBytes);
    }
    return surface;
}

// Shared by both formats; save receives the surface and stream and returns 0 on success, as the
// SDL_image savers do.
template <typename Save>
std::vector<std::uint8_t> Encode(const TextureData& texture, Save save) {
    InitImageDecoders();
    Surface surface = ToSurface(texture);
    if (!surface) return {};
    std::vector<std::uint8_t> out;
    // Grows a memory buffer as SDL writes; SDL_RWFromMem cannot grow.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return {};
    // The stream only borrows the vector, so it has to be closed before out is returned.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Nothing moves: the stream is append-only, and whatever offset is asked for, the answer is
    // the number of bytes written so far.
    rw->seek = [](SDL_RWops* ops, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto& buffer = *static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        buffer.insert(buffer.end(), bytes, bytes + size * count);
        // SDL expects the number of items written, not bytes.
        return count;
    };
    rw->close = [](SDL_RWops* ops) -> int {
        SDL_FreeRW(ops);
        return 0;
    };
    const bool ok = save(surface.get(), rw) == 0;
    // The savers are passed 0 for freeing the stream, so it is closed here once, whether or not
    // saving worked.
    SDL_RWclose(rw);
    // A failed save may leave partial output; clearing it keeps an empty result as the sign of
    // failure.
    if (!ok) out.clear();
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const TextureData& texture) {
    return Encode(texture, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

std::vector<std::uint8_t> EncodeJpeg(const TextureData& texture, int quality) {
    return Encode(texture, [quality](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, quality); });
}

}  // namespace engine
