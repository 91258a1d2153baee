/*
 * Tracks one texture's users, the widgets showing it and its last hand-out time. GetTexture and
 * SetTexture both go through Count, which adds the pixel cost to the shared
 * TextureManager::totalUICost when UI first takes hold; UnUse and Dispose take it out again. The
 * stamped verTime and IsVisible are what TextureManager::CheckTextureCost uses to choose which
 * pictures to free.
 */
#include "rolepic/images/TextureAsset.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "rolepic/images/TextureManager.h"

namespace orv {

namespace {

// Without a running engine every stamp is 0, so eviction order then falls to the asset name.
float GameTime() {
    engine::Engine* e = engine::Engine::Current();
    return e ? static_cast<float>(e->time().time()) : 0.0f;
}

}  // namespace

TextureAsset::TextureAsset(engine::Texture2D* texture_, std::string name_, bool ownsTexture)
    : texture(texture_), name(std::move(name_)), ownsTexture_(ownsTexture) {
    // A 256 x 128 texture costs 32768; a null one keeps cost 0. The cost is not recomputed later,
    // so the amount added for UI equals the amount subtracted.
    if (texture_) assetCost = texture_->width() * texture_->height();
}

void TextureAsset::Count(ETextureUseType useType) {
    // insert reports true only for a use not yet held, so ten UI requests add the cost once and a
    // single UnUse balances them.
    if (users.insert(useType).second && useType == ETextureUseType::UI) TextureManager::totalUICost += assetCost;
}

engine::Texture2D* TextureAsset::GetTexture(ETextureUseType useType) {
    Count(useType);
    verTime = GameTime();
    return texture.Get();
}

void TextureAsset::SetTexture(ETextureUseType useType, engine::RawImage* rawImage) {
    if (!rawImage) return;
    engine::Texture2D* shown = rawImage->texture();
    if (shown && shown->name() != name) {
        const auto& dic = TextureManager::textureAssetDic();
        if (auto previous = dic.find(shown->name()); previous != dic.end()) {
            auto& previousRefs = previous->second->refs;
            previousRefs.erase(std::remove(previousRefs.begin(), previousRefs.end(), engine::Ref<engine::RawImage>(rawImage)),
                               previousRefs.end());
        }
    }
    Count(useType);
    // Each widget is listed once, however often the same picture is set on it.
    if (std::find(refs.begin(), refs.end(), engine::Ref<engine::RawImage>(rawImage)) == refs.end())
        refs.emplace_back(rawImage);
    verTime = GameTime();
    rawImage->SetTexture(texture.Get());
}

void TextureAsset::UnUse(ETextureUseType useType) {
    // Only a held UI use leaves the total, so the total stays the sum of
    // what UI holds and never drifts below it.
    if (users.erase(useType) == 1 && useType == ETextureUseType::UI) TextureManager::totalUICost -= assetCost;
}

void TextureAsset::Dispose() {
    // After UnUse(UI) this finds no UI user and subtracts nothing, so releasing and then disposing
    // does not charge the total twice.
    if (users.count(ETextureUseType::UI)) TextureManager::totalUICost -= assetCost;
    users.clear();
    // The pointer is taken before the weak reference is reset, and widgets are detached before the
    // texture is destroyed, so none of them is left showing a destroyed texture.
    engine::Texture2D* own = texture.Get();
    for (const auto& ref : refs) {
        // A widget that moved on to another picture keeps it.
        if (engine::RawImage* widget = ref.Get(); widget && own && widget->texture() == own) widget->SetTexture(nullptr);
    }
    refs.clear();
    if (own && ownsTexture_) engine::Object::Destroy(own);
    texture.Reset();
}

bool TextureAsset::IsVisible() const {
    engine::Texture2D* own = texture.Get();
    for (const auto& ref : refs) {
        engine::RawImage* widget = ref.Get();
        // refs can still list destroyed widgets or ones now showing something else, so each entry
        // is tested again here instead of trusting the list.
        if (widget && own && widget->texture() == own && widget->gameObject() &&
            widget->gameObject()->activeInHierarchy())
            return true;
    }
    return false;
}

}  // namespace orv
