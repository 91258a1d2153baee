/*
 * Collects input calls into per-frame state that the UI polls. Held buttons, held keys and the
 * pointer position last across frames, while down and up flags, scroll and text build up until
 * EndFrame clears them.
 */
#include "engine/ui/Input.h"

#include <algorithm>

namespace engine {

void Input::PressMouseButton(int button) {
    if (!Valid(button)) return;
    held_[button] = true;
    // Kept apart from held_, so a press and release within one frame both stay visible.
    down_[button] = true;
}

void Input::ReleaseMouseButton(int button) {
    if (!Valid(button)) return;
    held_[button] = false;
    up_[button] = true;
}

Touch* Input::FindTouch(int fingerId) {
    // Finished touches are passed over, so a finger id reused in the same frame starts a new
    // touch.
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void Input::BeginTouch(int fingerId, Vector2 position) {
    if (FindTouch(fingerId)) return;
    touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    // Summed over the frame: moves from x 10 to 15 to 18 give a delta of 8.
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::EndTouch(int fingerId, Vector2 position, bool canceled) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::AddText(std::string_view utf8) {
    const std::size_t room = kMaxFrameText - std::min(kMaxFrameText, text_.size());
    if (utf8.size() > room) {
        // Cut at a character boundary so no half character is kept.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        // With room 5, a text of four ASCII letters and a two-byte character is cut to the four
        // letters.
        utf8 = utf8.substr(0, cut);
    }
    text_.append(utf8);
}

void Input::PressNamedKey(std::string_view name) {
    if (name.empty() || name.size() > kMaxKeyName) return;
    // A repeated press of a held key sets no new down flag.
    if (namedHeld_.emplace(name).second) namedDown_.emplace(name);
}

void Input::ReleaseNamedKey(std::string_view name) {
    auto it = namedHeld_.find(name);
    if (it == namedHeld_.end()) return;
    namedUp_.emplace(*it);
    namedHeld_.erase(it);
}

void Input::EndFrame() {
    namedDown_.clear();
    namedUp_.clear();
    down_ = {};
    editKeys_ = {};
    text_.clear();
    up_ = {};
    keys_ = {};
    scroll_ = {};
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

}  // namespace engine
