/*
 * Holds one program-wide lookup in a function-local static, built at first use, and answers null
 * while it is empty.
 */
#include "ui/AtlasSprites.h"

namespace orv {
namespace {
AtlasSpriteLookup& Lookup() {
    static AtlasSpriteLookup lookup;
    return lookup;
}
}  // namespace

void SetAtlasSpriteLookup(AtlasSpriteLookup lookup) { Lookup() = std::move(lookup); }

engine::Sprite* FindAtlasSprite(const std::string& atlas, const std::string& sprite) {
    return Lookup() ? Lookup()(atlas, sprite) : nullptr;
}

}  // namespace orv
