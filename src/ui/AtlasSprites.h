// Where the widgets find sprites by atlas and sprite name: the atlas
// manager, installed at start-up (the widgets do not depend on the resource
// manager itself). Without a lookup nothing is found.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

namespace orv {

using AtlasSpriteLookup = std::function<engine::Sprite*(const std::string& atlas, const std::string& sprite)>;

void SetAtlasSpriteLookup(AtlasSpriteLookup lookup);
engine::Sprite* FindAtlasSprite(const std::string& atlas, const std::string& sprite);

}  // namespace orv
