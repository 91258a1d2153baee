// The character model of the role viewer: part picture ids, state flags and
// a pending one-shot action choose the animation; the frames step at five
// per second and each one is drawn into a 24-bit RGB texture of the
// picture's size with the controller's own copy of the palette, so colour
// trials never touch the picture.
//
// Animation ids by state (direction d, first rule that holds):
//   in battle: dead 26+d, jumping 32+d, then the action: block 28+d, hit
//   30+d, one-hand 34+d, two-hand 38+d, magic 42+d, range 44+d, otherwise
//   16+d; outside battle: sitting 46+d/2, riding 18+d, moving d, hello 50+d,
//   otherwise 8+d.
// A one-shot action returns to None at the end of its animation; the dead
// animation holds its last frame. Directions whose slot is empty but that
// share frames with another direction are drawn from that one, mirrored.
//
// Main thread only; the texture is an engine texture owned by the controller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Texture2D.h"
#include "rolepic/Jmp.h"
#include "rolepic/KelColor.h"
#include "rolepic/RolePart.h"

namespace orv {

enum class EAnimationTrigger : int32_t {
    None = 0,
    Hello = 1,
    Block = 2,
    Hit = 3,
    OneHandAttack = 4,
    TwoHandAttack = 5,
    MagicAttack = 6,
    RangeAttack = 7,
};

const char* AnimationTriggerName(EAnimationTrigger trigger);

class RoleController {
public:
    static constexpr float frameInterval = 0.2f;

    // What the last UpdateJMP did, for a status line.
    struct BuildReport {
        bool rebuilt = false;               // a new picture and texture replaced the old ones
        std::vector<std::string> problems;  // missing or unreadable parts, a missing body
    };

    RoleController();
    ~RoleController();
    RoleController(const RoleController&) = delete;
    RoleController& operator=(const RoleController&) = delete;

    uint16_t npcId = 0;  // not used
    uint16_t bodyId = 0, hairId = 0, clothesId = 0, helmId = 0, wristId = 0, bootsId = 0, weaponId = 0;

    int32_t animationId = 0;     // the animation last chosen
    int32_t animationFrame = 0;  // the next frame to show
    double animationTime = 0;    // game time at which the next frame is due

    const std::shared_ptr<Jmp>& jmp() const { return jmp_; }
    const ColorTable& colorTable() const { return colorTable_; }
    engine::Texture2D* texture() const { return texture_.Get(); }

    bool inBattle() const { return inBattle_; }
    bool isDead() const { return isDead_; }
    bool isJumping() const { return isJumping_; }
    bool isRiding() const { return isRiding_; }
    bool isMoving() const { return isMoving_; }
    bool isSitting() const { return isSitting_; }
    int32_t direction() const { return direction_; }
    EAnimationTrigger animationTrigger() const { return animationTrigger_; }
    // Whether the last step found a frame to draw (false: the texture kept its pixels).
    bool frameShown() const { return frameShown_; }
    // The frame index the last step drew (the last frame while one is held).
    int32_t shownFrame() const { return shownFrame_; }

    // Reads the parts from the archives and merges them. A missing body
    // keeps the previous character; other missing or unreadable parts are
    // left out. Never throws.
    BuildReport UpdateJMP();
    // The frame step: draws the due frame at gameTime (seconds).
    void Update(double gameTime);
    // Tints the 16 entries of colorPart from the picture's untinted colours;
    // parts outside the palette are ignored.
    void ColorTint(EColorPart colorPart, int tintR, int tintG, int tintB);

    void SetInBattle(bool value) { SetFlag(inBattle_, value); }
    void SetIsDead(bool value) { SetFlag(isDead_, value); }
    void SetIsRiding(bool value) { SetFlag(isRiding_, value); }
    void SetIsMoving(bool value) { SetFlag(isMoving_, value); }
    void SetIsSitting(bool value) { SetFlag(isSitting_, value); }
    void SetIsJumping(bool value) { SetFlag(isJumping_, value); }
    // Keeps the frame index; the next step draws at once.
    void SetDirection(int value);

    void Hello() { Trigger(EAnimationTrigger::Hello); }
    void Block() { Trigger(EAnimationTrigger::Block); }
    void Hit() { Trigger(EAnimationTrigger::Hit); }
    void OneHandAttack() { Trigger(EAnimationTrigger::OneHandAttack); }
    void TwoHandAttack() { Trigger(EAnimationTrigger::TwoHandAttack); }
    void MagicAttack() { Trigger(EAnimationTrigger::MagicAttack); }
    void RangeAttack() { Trigger(EAnimationTrigger::RangeAttack); }

    // The animation the current state and action choose.
    int32_t ChooseAnimation() const;

private:
    void SetFlag(bool& flag, bool value);
    void Trigger(EAnimationTrigger trigger);
    // Draws frame f of animation a (or of its mirror source); returns the
    // frame count of the animation drawn from.
    int32_t DrawFrame(int32_t a, int32_t f);

    std::shared_ptr<Jmp> jmp_;
    ColorTable colorTable_;
    engine::Ref<engine::Texture2D> texture_;
    bool inBattle_ = false, isDead_ = false, isJumping_ = false, isRiding_ = false, isMoving_ = false,
         isSitting_ = false;
    int32_t direction_ = 0;
    EAnimationTrigger animationTrigger_ = EAnimationTrigger::None;
    bool frameShown_ = false;
    int32_t shownFrame_ = 0;
};

}  // namespace orv
