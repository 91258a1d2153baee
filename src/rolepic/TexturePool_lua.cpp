// TexturePool for the scripts: the pooled atlas textures and the megabyte
// figures (total, max) the scripts read and write.
#include "engine/Texture2D.h"
#include "luabind/State.h"
#include "rolepic/RolepicBindings.h"
#include "rolepic/TexturePool.h"

namespace orv {

void RegisterTexturePoolBindings(luabind::State& lua) {
    lua.Class<TexturePool>("TexturePool")
        /// @lua TexturePool.total -- number, read and write; the pool itself does not use it
        .StaticVariable("total", &TexturePool::total)
        /// @lua TexturePool.max -- number, read and write: the cap (megabytes) of the pool's running estimate
        .StaticVariable("max", &TexturePool::max)
        /// @lua TexturePool.Get(texture, width, height, format) -> Texture2D
        /// texture (nil allowed) when it has that size and format, else a pooled one, else a new one.
        .Static("Get", [](engine::Texture2D* texture, int width, int height, engine::TextureFormat format) {
            return TexturePool::Get(texture, width, height, format);
        })
        /// @lua TexturePool.Recycle(texture) -- gives a texture back to the pool
        .Static("Recycle", &TexturePool::Recycle)
        /// @lua TexturePool.Clear() -- destroys every pooled texture
        .Static("Clear", &TexturePool::Clear)
        /// @lua TexturePool.SetMaxTextureSize(value) -- sets max
        .Static("SetMaxTextureSize", &TexturePool::SetMaxTextureSize)
        /// @lua TexturePool.CalMemoryAllocated(width, height, format, bAdd) -- adds or subtracts one texture's megabytes
        .Static("CalMemoryAllocated", &TexturePool::CalMemoryAllocated)
        /// @lua TexturePool.ShowTextures() -- logs the number of textures in use and the estimate
        .Static("ShowTextures", &TexturePool::ShowTextures);
}

}  // namespace orv
