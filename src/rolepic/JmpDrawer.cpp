#include "rolepic/JmpDrawer.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "rolepic/EngineTextureSink.h"
#include "rolepic/Jmp.h"
#include "rolepic/JmpAtlasMaker.h"
#include "rolepic/KelColor.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"
#include "rolepic/TexturePool.h"

namespace orv {

namespace {

// The colour parts a request tints, in order; Eye and Shadow keep their colours.
constexpr EColorPart kTintedParts[] = {
    EColorPart::Helm,  EColorPart::Hair,   EColorPart::Skin,       EColorPart::Clothes, EColorPart::Orna1,
    EColorPart::Orna2, EColorPart::Orna3,  EColorPart::Orna4,      EColorPart::Boots,   EColorPart::Weapon,
    EColorPart::WeaponOrna, EColorPart::Wrist, EColorPart::Cape,
};

// Game time is a sum of frame steps; a frame due at t must not slip to the
// next frame because the sum lands a rounding error short of t.
constexpr double kDueTolerance = 1e-6;

constexpr size_t kPartCount = 9;
using PartBlobs = std::array<std::optional<RolePicManager::JmpBlob>, kPartCount>;

// Runs on the atlas worker: reads the parts from the blobs of this request
// (owned by it alone; their archives read from any thread), merges them in
// request order and tints the merged colour table. The blobs were checked
// when they were fetched; a merge error here is the request's failure,
// logged at delivery.
JmpAtlasMaker::Picture MakeCharacter(const PartBlobs& blobs, const JmpDrawer::TintCodes& tints,
                                     const std::optional<std::vector<int>>& actions) {
    std::array<std::shared_ptr<Jmp>, kPartCount> parts;
    const Jmp* order[kPartCount];
    std::vector<uint8_t> buffer;  // one for all nine blobs: the pictures copy out what they keep
    for (size_t i = 0; i < kPartCount; ++i) {
        if (blobs[i]) parts[i] = blobs[i]->Read(actions, &buffer);
        order[i] = parts[i].get();
    }
    std::shared_ptr<Jmp> combined = Jmp::Combine(std::span<const Jmp* const>(order, kPartCount));
    if (!combined) return {};
    for (EColorPart part : kTintedParts)
        KelColor::Tint(combined->colorTable, part, tints.colorTint1, tints.colorTint2, tints.colorTint3,
                       tints.colorTint4, tints.colorTint5);
    ColorTable palette = std::move(combined->colorTable);  // only the packer reads it from here on
    return {std::move(combined), std::move(palette)};
}

double GameTime() {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr ? engine->time().time() : 0.0;
}

}  // namespace

std::string JmpDrawer::MakeAtlasKey(const PartIds& ids, const TintCodes& tints,
                                    const std::optional<std::vector<int>>& actions) {
    std::string key;
    auto add = [&key](long long v) {
        if (!key.empty()) key += '_';
        key += std::to_string(v);
    };
    for (uint16_t id : {ids.bodyPicId, ids.hairPicId, ids.helmPicId, ids.wristPicId, ids.bootsPicId,
                        ids.clothesPicId, ids.equipPicId, ids.weaponPicId, ids.capePicId})
        add(id);
    for (int tint : {tints.colorTint1, tints.colorTint2, tints.colorTint3, tints.colorTint4, tints.colorTint5})
        add(tint);
    if (actions)
        for (int action : *actions) add(action);
    return key;
}

void JmpDrawer::Awake() {
    rawImage_ = GetComponent<engine::RawImage>();
    if (engine::RawImage* image = rawImage_.Get()) image->SetEnabled(false);
    rectTransform_ = GetComponent<engine::RectTransform>();
}

engine::Color JmpDrawer::color() const {
    engine::RawImage* image = rawImage_.Get();
    return image != nullptr ? image->color() : engine::Color::white();
}

void JmpDrawer::SetColor(engine::Color color) {
    if (engine::RawImage* image = rawImage_.Get()) image->SetColor(color);
}

void JmpDrawer::CallListener() {
    if (luaListener) luaListener();
}

void JmpDrawer::GenerateAndDraw(const PartIds& ids, const TintCodes& tints,
                                const std::optional<std::vector<int>>& actions) {
    Request(ids, tints, actions, Delivery::Always);
}

void JmpDrawer::GenerateAndDraw2(const PartIds& ids, const TintCodes& tints,
                                 const std::optional<std::vector<int>>& actions) {
    Request(ids, tints, actions, Delivery::WithinBudget);
}

void JmpDrawer::Request(const PartIds& ids, const TintCodes& tints, const std::optional<std::vector<int>>& actions,
                        Delivery delivery) {
    std::string key = MakeAtlasKey(ids, tints, actions);
    if (atlasKey_ == key) {
        CallListener();
        return;
    }
    atlasKey_ = std::move(key);
    try {
        // The index lookups, archive switches and each blob's head (headers
        // and colour table, checked) happen here on the main thread, so every
        // error and log line of reading happens inside this call; the blobs'
        // pixels are read, and the pictures made, merged and tinted, on the
        // atlas worker.
        bool anyPart = false;
        auto fetch = [&actions, &anyPart](ERolePart part, uint16_t picId) {
            std::optional<RolePicManager::JmpBlob> blob = RolePicManager::GetBlob(part, picId);
            if (blob) {
                blob->Check(actions);  // a broken blob stops the reading here
                anyPart = true;
            }
            return blob;
        };
        PartBlobs blobs = {  // in this order: a braced list is evaluated left to right
            fetch(ERolePart::Body, ids.bodyPicId),       fetch(ERolePart::Hair, ids.hairPicId),
            fetch(ERolePart::Helm, ids.helmPicId),       fetch(ERolePart::Wrist, ids.wristPicId),
            fetch(ERolePart::Boots, ids.bootsPicId),     fetch(ERolePart::Clothes, ids.clothesPicId),
            fetch(ERolePart::Clothes, ids.equipPicId),   fetch(ERolePart::Weapon, ids.weaponPicId),
            fetch(ERolePart::Cape, ids.capePicId),
        };
        // Every picture read has a frames table and none is a shadow, so the
        // merge gives none exactly when no part was found.
        if (!anyPart) {
            Disable();
            CallListener();
            return;
        }
        atlasRects_.reset();
        animationId = actions && !actions->empty() ? actions->front() : 0;

        engine::Ref<JmpDrawer> self(this);
        auto callback = [self, delivery](int width, int height, PixelFormat format, const std::vector<uint8_t>& raw,
                                         const RectTable& rects) {
            JmpDrawer* drawer = self.Get();
            if (drawer == nullptr || drawer->IsDestroying()) return;  // gone before its atlas arrived
            drawer->ReceiveAtlas(width, height, format, raw, rects, delivery);
        };
        // Shared so the (copyable) job never copies the blobs.
        auto shared = std::make_shared<const PartBlobs>(std::move(blobs));
        JmpAtlasMaker::GenerateAtlas([shared, tints, actions] { return MakeCharacter(*shared, tints, actions); },
                                     callback, actions);
    } catch (const std::exception& e) {
        RolepicLog::Error(std::string("Generate Atlas Error !! ") + e.what());
    }
}

void JmpDrawer::ReceiveAtlas(int width, int height, PixelFormat format, const std::vector<uint8_t>& rawData,
                             const RectTable& rects, Delivery delivery) {
    if (delivery == Delivery::WithinBudget && TexturePool::limit() >= TexturePool::max) {
        atlas_.Reset();  // the old texture stays counted as in use, as the budget rule has it
        return;
    }
    engine::Texture2D* texture = TexturePool::Get(atlas_.Get(), width, height, ToTextureFormat(format));
    atlas_ = texture;
    texture->SetTransparentColorKey(engine::Color32{0, 0, 0, 255});
    if (!texture->LoadRawTextureData(rawData))
        throw std::runtime_error("atlas of " + std::to_string(rawData.size()) + " bytes does not fit its texture");
    texture->Apply();
    atlasRects_ = rects;
    if (engine::RawImage* image = rawImage_.Get()) image->SetTexture(texture);
    CallListener();
    if (enabled()) {
        animationTime = 0;
        Step();
    }
}

void JmpDrawer::Update() { Step(); }

void JmpDrawer::Step() {
    if (!active() || GameTime() + kDueTolerance < animationTime) return;
    animationTime = GameTime() + frameInterval;
    animationFrame = Draw(animationId, animationFrame, false) + 1;
}

int JmpDrawer::Draw(int animId, int frame, bool mirror) {
    engine::RawImage* image = rawImage_.Get();
    const std::optional<RectTable>& rects = specialRects_ ? specialRects_ : atlasRects_;
    if (rects && image != nullptr) {
        if (!rects->contains(FrameKey(animId, frame))) frame = 0;
        const auto found = rects->find(FrameKey(animId, frame));
        if (found != rects->end()) {
            const AtlasRect& r = found->second;
            engine::Transform* t = transform();
            engine::Vector3 scale = t->localScale();
            scale.x = mirror ? -std::fabs(scale.x) : std::fabs(scale.x);
            t->SetLocalScale(scale);
            if (engine::RectTransform* rect = rectTransform_.Get()) {
                rect->SetAnchoredPosition({static_cast<float>(offsetX) + r.offset.x * scale.x,
                                           static_cast<float>(offsetY) - r.offset.y * scale.y});
            }
            image->SetUVRect(r.uvRect);
            const engine::Texture2D* texture = image->texture();
            if (texture != nullptr && rectTransform_.Get() != nullptr) {
                using Axis = engine::RectTransform::Axis;
                rectTransform_->SetSizeAlongAxis(Axis::Horizontal, r.uvRect.width * static_cast<float>(texture->width()));
                rectTransform_->SetSizeAlongAxis(Axis::Vertical, r.uvRect.height * static_cast<float>(texture->height()));
            }
            image->SetEnabled(true);
            return frame;
        }
    }
    if (mirror) return Draw(Jmp::GetAnimationMirrorId(animId, true), frame, false);
    if (image != nullptr) image->SetEnabled(false);
    return 0;
}

void JmpDrawer::DrawSpecial(engine::Texture2D* texture, int /*width*/, int /*height*/, RectTable rects) {
    if (engine::RawImage* image = rawImage_.Get()) image->SetTexture(texture);
    specialRects_ = std::move(rects);
}

void JmpDrawer::DrawDefault() {
    if (engine::RawImage* image = rawImage_.Get()) image->SetTexture(atlas_.Get());
    specialRects_.reset();
}

int JmpDrawer::GetFrameCount(int animId) const {
    const std::optional<RectTable>& rects = specialRects_ ? specialRects_ : atlasRects_;
    if (!rects) return 0;
    int count = 0;
    for (const auto& [key, rect] : *rects)
        if (key / 100 == animId) count = std::max(count, key % 100 + 1);
    return count;
}

int JmpDrawer::GetHeight(int animId) const {
    const RectTable* rects = nullptr;
    if (specialRects_ && !specialRects_->empty()) rects = &*specialRects_;
    else if (atlasRects_ && !atlasRects_->empty()) rects = &*atlasRects_;
    if (rects == nullptr) return 0;
    const auto found = rects->find(animId * 100);
    return found != rects->end() ? found->second.height : rects->begin()->second.height;
}

bool JmpDrawer::Disable() {
    engine::Texture2D* texture = atlas_.Get();
    const bool had = texture != nullptr;
    if (had) TexturePool::Recycle(texture);
    if (engine::RawImage* image = rawImage_.Get()) {
        image->SetEnabled(false);
        image->SetTexture(nullptr);
    }
    atlasKey_.reset();
    atlas_.Reset();
    atlasRects_.reset();
    specialRects_.reset();
    return had;
}

}  // namespace orv
