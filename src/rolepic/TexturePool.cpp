/*
 * Keeps two lists of weak texture references, one for textures handed out and one for those free
 * to reuse, and a running megabyte figure. Get puts a texture into the first list and adds its
 * size; Recycle moves it to the second and subtracts the size. The lists live in function statics,
 * and Insert and Remove also drop references whose texture is gone.
 */
#include "rolepic/TexturePool.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "rolepic/RolepicLog.h"

namespace orv {

namespace {

using TextureList = std::vector<engine::Ref<engine::Texture2D>>;

TextureList& Pool() {
    static TextureList list;
    return list;
}
TextureList& Using() {
    static TextureList list;
    return list;
}
float& Limit() {
    static float limit = 0;
    return limit;
}

void Remove(TextureList& list, const engine::Texture2D* texture) {
    std::erase_if(list, [texture](const auto& ref) { return ref.Get() == texture || !ref; });
}

// Adding a texture that is already listed changes nothing, so a repeated Get of the same texture
// leaves one entry in use.
void Insert(TextureList& list, engine::Texture2D* texture) {
    std::erase_if(list, [](const auto& ref) { return !ref; });
    if (std::none_of(list.begin(), list.end(), [texture](const auto& ref) { return ref.Get() == texture; }))
        list.emplace_back(texture);
}

bool Matches(const engine::Texture2D& t, int width, int height, engine::TextureFormat format) {
    return t.width() == width && t.height() == height && t.format() == format;
}

}  // namespace

float TexturePool::total = 0;
float TexturePool::max = 150;

const TextureList& TexturePool::poolTextures() { return Pool(); }
const TextureList& TexturePool::usingTextures() { return Using(); }
float TexturePool::limit() { return Limit(); }

float TexturePool::SizeInMegabytes(int width, int height, engine::TextureFormat format) {
    // A 1024 x 1024 RGB565 texture counts 2 MB, and the same size in a format without its own
    // branch counts 0.125 MB.
    float bits = 1;
    if (format == engine::TextureFormat::RGB565) bits = 16;
    else if (format == engine::TextureFormat::RGBA4444) bits = 8;
    return static_cast<float>(width) * static_cast<float>(height) * bits / 8.0f / 1024.0f / 1024.0f;
}

void TexturePool::CalMemoryAllocated(int width, int height, engine::TextureFormat format, bool bAdd) {
    const float size = SizeInMegabytes(width, height, format);
    // With limit 149 and max 150, adding 2 MB gives 150, and subtracting 2 MB then gives 148.
    Limit() = bAdd ? std::min(Limit() + size, max) : std::max(Limit() - size, 0.0f);
}

engine::Texture2D* TexturePool::Get(engine::Texture2D* texture, int width, int height,
                                    engine::TextureFormat format) {
    if (texture != nullptr && !Matches(*texture, width, height, format)) {
        // Recycling subtracts the old texture's size before the new size is added below, and puts
        // the old texture up for reuse.
        Recycle(texture);
        texture = nullptr;
    }
    if (texture == nullptr) {
        auto& pool = Pool();
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            engine::Texture2D* pooled = it->Get();
            if (pooled != nullptr && Matches(*pooled, width, height, format)) {
                texture = pooled;
                // The entry leaves the pool before the texture is handed out, so a later request
                // cannot find it there too. The break is needed because erase invalidates the
                // iterator.
                pool.erase(it);
                break;
            }
        }
    }
    CalMemoryAllocated(width, height, format, true);
    if (texture == nullptr) {
        RolepicLog::Warning("Get New Texture !! " + std::to_string(width) + " * " + std::to_string(height) + " " +
                            engine::Texture2D::FormatName(format));
        texture = engine::Texture2D::Create(width, height, format, false);
        texture->SetFilterMode(engine::FilterMode::Point);
    }
    Insert(Using(), texture);
    return texture;
}

void TexturePool::Recycle(engine::Texture2D* texture) {
    if (texture == nullptr) return;
    Remove(Using(), texture);
    CalMemoryAllocated(texture->width(), texture->height(), texture->format(), false);
    Insert(Pool(), texture);
}

void TexturePool::Clear() {
    // A reference is null once its texture was destroyed elsewhere.
    for (const auto& ref : Pool())
        if (engine::Texture2D* texture = ref.Get()) engine::Object::Destroy(texture);
    Pool().clear();
}

void TexturePool::ShowTextures() {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", static_cast<double>(Limit()));
    RolepicLog::Error("using : " + std::to_string(Using().size()) + " limit : " + std::string(amount) + " mb");
}

void TexturePool::Reset() {
    Pool().clear();
    Using().clear();
    Limit() = 0;
    total = 0;
    max = 150;
}

}  // namespace orv
