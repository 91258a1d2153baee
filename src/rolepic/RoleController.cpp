/*
 * Plays a character as a timed sequence of drawn frames. UpdateJMP fetches the part pictures
 * through RolePicManager, merges them and, only once that has succeeded, replaces the picture,
 * palette and texture. Update then draws at most one due frame per call: ChooseAnimation turns
 * flags, direction and pending action into an id, and DrawFrame writes that frame to the texture,
 * through MirroredSink when another direction lends its frames. A change of flag, direction or
 * action draws nothing itself; it zeroes animationTime so that the next Update is due. Without a
 * picture, Update moves only the due time and the animation id.
 */
#include "rolepic/RoleController.h"

#include <algorithm>
#include <exception>
#include <span>

#include "rolepic/EngineTextureSink.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"

namespace orv {

namespace {

// Game time is a sum of frame steps; a frame due at t must not slip to the
// next frame because the sum lands a rounding error short of t.
constexpr double kDueTolerance = 1e-6;

// Forwards a drawn frame with every row reversed: a direction drawn from
// the frames of its mirror image.
class MirroredSink final : public ITextureSink {
public:
    explicit MirroredSink(ITextureSink& target) : target_(target) {}
    int width() const override { return target_.width(); }
    int height() const override { return target_.height(); }
    PixelFormat format() const override { return target_.format(); }
    // Reverses the order of the pixels, not of the bytes: each pixel's three bytes move together,
    // so the channels keep their order. In a row 4 pixels wide, column 0 takes column 3 and column
    // 1 takes column 2.
    void LoadRawTextureData(std::span<const uint8_t> bytes) override {
        const size_t w = static_cast<size_t>(std::max(width(), 0));
        const size_t rows = static_cast<size_t>(std::max(height(), 0));
        const size_t rowBytes = w * 3;
        // Starts as a full copy, so bytes that do not fill a complete row are forwarded unchanged
        // and the length stays the same.
        std::vector<uint8_t> flipped(bytes.begin(), bytes.end());
        for (size_t r = 0; r < rows && (r + 1) * rowBytes <= flipped.size(); ++r) {
            for (size_t c = 0; c < w; ++c) {
                const size_t from = r * rowBytes + (w - 1 - c) * 3;
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), 3,
                            flipped.begin() + static_cast<std::ptrdiff_t>(r * rowBytes + c * 3));
            }
        }
        target_.LoadRawTextureData(flipped);
    }
    void Apply() override { target_.Apply(); }

private:
    // Not owned: the target must outlive this sink, as it does in DrawFrame, where both live in
    // the same block.
    ITextureSink& target_;
};

}  // namespace

const char* AnimationTriggerName(EAnimationTrigger trigger) {
    switch (trigger) {
        case EAnimationTrigger::None: return "None";
        case EAnimationTrigger::Hello: return "Hello";
        case EAnimationTrigger::Block: return "Block";
        case EAnimationTrigger::Hit: return "Hit";
        case EAnimationTrigger::OneHandAttack: return "OneHandAttack";
        case EAnimationTrigger::TwoHandAttack: return "TwoHandAttack";
        case EAnimationTrigger::MagicAttack: return "MagicAttack";
        case EAnimationTrigger::RangeAttack: return "RangeAttack";
    }
    // Reached only by values outside the enumeration, which a cast can produce.
    return "Unknown";
}

// The default palette stands in until the first successful UpdateJMP copies the picture's own.
RoleController::RoleController() : colorTable_(MakeDefaultColorTable()) {}

RoleController::~RoleController() {
    if (engine::Texture2D* old = texture_.Get()) engine::Object::Destroy(old);
}

// The order of the tests is the priority: a dead character that is also jumping gets 26+d. Hello
// has no case in battle and gives the idle 16+d, just as the battle actions have no effect on the
// id outside battle. Sitting has one id per two directions through integer division: d = 0 or 1
// gives 46, d = 2 or 3 gives 47.
int32_t RoleController::ChooseAnimation() const {
    const int32_t d = direction_;
    if (inBattle_) {
        if (isDead_) return 26 + d;
        if (isJumping_) return 32 + d;
        switch (animationTrigger_) {
            case EAnimationTrigger::Block: return 28 + d;
            case EAnimationTrigger::Hit: return 30 + d;
            case EAnimationTrigger::OneHandAttack: return 34 + d;
            case EAnimationTrigger::TwoHandAttack: return 38 + d;
            case EAnimationTrigger::MagicAttack: return 42 + d;
            case EAnimationTrigger::RangeAttack: return 44 + d;
            default: return 16 + d;
        }
    }
    if (isSitting_) return 46 + d / 2;
    if (isRiding_) return 18 + d;
    if (isMoving_) return d;
    if (animationTrigger_ == EAnimationTrigger::Hello) return 50 + d;
    return 8 + d;
}

void RoleController::Update(double gameTime) {
    if (gameTime + kDueTolerance < animationTime) return;
    // Counted from the actual time, not from the missed due time, so a late call does not cause a
    // burst of catch-up frames: a frame due at 1.0 but drawn at 1.5 makes the next one due at
    // about 1.7.
    animationTime = gameTime + frameInterval;
    animationId = ChooseAnimation();
    if (!jmp_) return;
    const int32_t frameCount = DrawFrame(animationId, animationFrame);
    // A held dead animation of 3 frames with the index at 7 reports frame 2. The inner max keeps
    // the clamp's upper bound at 0 when there are no frames.
    shownFrame_ = std::clamp(animationFrame, 0, std::max(frameCount - 1, 0));
    ++animationFrame;
    // With 4 frames, drawing frame 3 raises the index to 4, which ends the action and wraps to 0.
    // An animation without frames ends its action at the first step, so an action cannot stay
    // pending on an empty slot.
    if (animationFrame >= frameCount) {
        animationTrigger_ = EAnimationTrigger::None;
        // Only the dead animation holds its last frame (GetBmp clamps the
        // growing index); a dead flag left on outside battle does not freeze
        // the animation that plays there.
        if (!(inBattle_ && isDead_)) animationFrame = 0;
    }
}

int32_t RoleController::DrawFrame(int32_t a, int32_t f) {
    // Cleared first, so that a missing texture or a throwing draw leaves it false.
    frameShown_ = false;
    engine::Texture2D* texture = texture_.Get();
    int32_t source = a;
    bool mirrored = false;
    // Borrowing is decided by the animation's own frame count: a slot with frames is drawn as it
    // is, and an empty one switches only if its mirror partner has frames.
    if (jmp_->GetAnimationFrameCount(a) == 0) {
        const int32_t from = Jmp::GetAnimationMirrorId(a, false);
        if (from != a && jmp_->GetAnimationFrameCount(from) > 0) {
            source = from;
            mirrored = true;
        }
    }
    if (texture != nullptr) {
        // A failed draw is logged and goes no further; the count is still returned, so Update
        // moves on to the next frame.
        try {
            EngineTextureSink sink(*texture);
            if (mirrored) {
                MirroredSink flipped(sink);
                frameShown_ = jmp_->Draw(flipped, colorTable_, source, f);
            } else {
                frameShown_ = jmp_->Draw(sink, colorTable_, source, f);
            }
        } catch (const std::exception& e) {
            RolepicLog::Error("RoleController draw of animation " + std::to_string(a) + " frame " +
                              std::to_string(f) + " failed: " + e.what());
        }
    }
    // The count of the source, not of a: a borrowed animation would otherwise count 0 frames and
    // restart at every step.
    return jmp_->GetAnimationFrameCount(source);
}

// Works on locals until the merged picture has passed every check, so each early return leaves the
// previous picture, palette and texture in place.
RoleController::BuildReport RoleController::UpdateJMP() {
    BuildReport report;
    struct Part {
        ERolePart part;
        uint16_t id;
    };
    // Fetch order; the merge order puts clothes after the boots.
    const Part parts[] = {{ERolePart::Body, bodyId},   {ERolePart::Hair, hairId},   {ERolePart::Helm, helmId},
                          {ERolePart::Wrist, wristId}, {ERolePart::Boots, bootsId}, {ERolePart::Clothes, clothesId},
                          {ERolePart::Weapon, weaponId}};
    std::shared_ptr<Jmp> pictures[std::size(parts)];
    for (size_t i = 0; i < std::size(parts); ++i) {
        const Part& p = parts[i];
        const std::string name = RolePartName(p.part) + " " + std::to_string(p.id);
        try {
            pictures[i] = RolePicManager::Get(p.part, p.id, std::nullopt);
            // Id 0 means that no part is chosen, so its null picture is not reported as a problem.
            if (!pictures[i] && p.id != 0) report.problems.push_back(name + " not found");
        } catch (const std::exception& e) {
            report.problems.push_back(name + " unreadable: " + e.what());
            RolepicLog::Error("RoleController: " + name + ": " + e.what());
        }
    }
    // Index 0 is the body, the first entry of parts.
    if (!pictures[0]) {
        report.problems.push_back("no body: the previous character stays");
        return report;
    }
    std::shared_ptr<Jmp> combined;
    try {
        const Jmp* order[std::size(parts)];
        // Raw pointers, null for parts left out; pictures keeps the others alive during the merge.
        for (size_t i = 0; i < std::size(parts); ++i) order[i] = pictures[i].get();
        combined = Jmp::Combine(std::span<const Jmp* const>(order, std::size(order)));
    } catch (const std::exception& e) {
        report.problems.push_back(std::string("merge failed: ") + e.what());
        return report;
    }
    if (!combined) {
        report.problems.push_back("the parts have no frames");
        return report;
    }
    // Widened before multiplying, because the product is formed before the sides are checked:
    // 70000 x 70000 is 4,900,000,000, too large for 32 bits.
    const int64_t pixels = static_cast<int64_t>(combined->width) * combined->height;
    if (combined->width <= 0 || combined->height <= 0 || combined->width > engine::Texture2D::kMaxSize ||
        combined->height > engine::Texture2D::kMaxSize || pixels > MAX_FRAME_PIXELS) {
        report.problems.push_back("picture size " + std::to_string(combined->width) + " x " +
                                  std::to_string(combined->height) + " is out of range");
        return report;
    }
    jmp_ = std::move(combined);
    KelColor::Copy(jmp_->colorTable, colorTable_);
    // Engine textures are destroyed explicitly; assigning a new one to texture_ first would lose
    // the only handle kept here to the old one.
    if (engine::Texture2D* old = texture_.Get()) engine::Object::Destroy(old);
    engine::Texture2D* texture = engine::Texture2D::Create(jmp_->width, jmp_->height, engine::TextureFormat::RGB24);
    texture->SetFilterMode(engine::FilterMode::Point);
    texture_ = texture;
    animationTime = 0;  // the new picture shows at the next step, not one interval later
    report.rebuilt = true;
    return report;
}

// Each tint starts from the picture's own colours, so repeated calls replace one another instead
// of adding up. The due time is left alone, so the new colours appear with the next scheduled
// frame.
void RoleController::ColorTint(EColorPart colorPart, int tintR, int tintG, int tintB) {
    if (!jmp_) return;
    const int part = static_cast<int>(colorPart);
    if (part < 0 || part >= KelColor::COLOR_TABLE_SIZE / KelColor::COLOR_PART_SIZE) return;
    if (jmp_->colorTable.size() < static_cast<size_t>(KelColor::COLOR_TABLE_SIZE)) return;
    KelColor::Tint(colorTable_, jmp_->colorTable, part, tintR, tintG, tintB);
}

// An unchanged value returns early, so a caller may set the same flag on every tick without
// restarting the animation. A pending action survives the change.
void RoleController::SetFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    animationFrame = 0;
    animationTime = 0;
}

void RoleController::SetDirection(int value) {
    if (direction_ == value) return;
    direction_ = value;
    animationTime = 0;
}

// Unlike SetFlag, this has no test for equality: repeating the same action restarts it from frame
// 0.
void RoleController::Trigger(EAnimationTrigger trigger) {
    animationTrigger_ = trigger;
    animationFrame = 0;
    animationTime = 0;
}

}  // namespace orv
