// One shared, named texture of TextureManager: which kinds of use hold it
// (only UI is counted against the budget, in TextureManager::totalUICost),
// which raw-image widgets were given it, and when it was last handed out.
//
// Main thread only. Widgets and the texture are held weakly. A texture that
// TextureManager made from an archive entry is owned by the asset and
// destroyed when the asset is disposed; a bundle's texture belongs to its
// bundle and is only let go.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "rolepic/images/ETextureUseType.h"

namespace orv {

class TextureAsset {
public:
    TextureAsset(engine::Texture2D* texture, std::string name, bool ownsTexture);

    engine::Ref<engine::Texture2D> texture;
    std::string name;
    int32_t assetCost = 0;  // width x height in pixels
    std::set<ETextureUseType> users;
    std::vector<engine::Ref<engine::RawImage>> refs;
    float verTime = 0;  // game time of the last hand-out, seconds

    bool canRemove() const { return users.empty(); }
    bool uiUseOnly() const { return users.size() == 1 && users.count(ETextureUseType::UI) == 1; }
    bool ownsTexture() const { return ownsTexture_; }

    // Counts useType (UI once, however often) and returns the texture.
    engine::Texture2D* GetTexture(ETextureUseType useType);
    // Counts useType, remembers the widget and shows the texture on it.
    void SetTexture(ETextureUseType useType, engine::RawImage* rawImage);
    // Releases useType; UI's cost leaves the total only if UI held it.
    void UnUse(ETextureUseType useType);
    // Lets go of everything: the cost, the users, the texture on widgets
    // that still show it, and the texture itself.
    void Dispose();
    // Some widget that was given the texture still exists, still shows it
    // and is active in the scene.
    bool IsVisible() const;

private:
    void Count(ETextureUseType useType);

    bool ownsTexture_;
};

}  // namespace orv
