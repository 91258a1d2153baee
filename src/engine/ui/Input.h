// Pointer and key input as the UI reads it during a frame. The window feeds
// it from SDL events; tests inject the same calls. Positions are screen
// pixels with the origin at the bottom-left. "Down" and "up" flags hold for
// the frame in which the change arrived; EndFrame (run at the end of every
// frame) clears them, drops ended touches and marks the others stationary.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class NavigationKey { Left, Right, Up, Down, Submit, Cancel };
// Keys that edit text, for the focused input field.
enum class EditKey { Backspace, Delete, Home, End };

class Input {
public:
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    // Feeding.
    void SetMousePosition(Vector2 position) { mousePosition_ = position; mousePresent_ = true; }
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void AddScroll(Vector2 delta) { scroll_ += delta; }
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId, Vector2 position, bool canceled = false);
    void PressKey(NavigationKey key) { keys_[static_cast<int>(key)] = true; }
    void PressEditKey(EditKey key) { editKeys_[static_cast<int>(key)] = true; }
    // Keys by name for scripts that poll ("a", "space", "f3", "left",
    // "return"; lower case). A name longer than kMaxKeyName is ignored.
    void PressNamedKey(std::string_view name);
    void ReleaseNamedKey(std::string_view name);
    static constexpr std::size_t kMaxKeyName = 32;
    // Typed text (UTF-8) of this frame, in arrival order. At most
    // kMaxFrameText bytes are kept per frame; the rest is dropped.
    void AddText(std::string_view utf8);
    static constexpr std::size_t kMaxFrameText = 16 * 1024;
    // Whether an input field is being edited (the window may show an
    // on-screen keyboard or start the platform's text input for it).
    void SetTextInputActive(bool active) { textInputActive_ = active; }
    void EndFrame();
    void Reset() { *this = Input{}; }

    // Reading.
    bool mousePresent() const { return mousePresent_; }
    Vector2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
    bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
    bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
    Vector2 mouseScrollDelta() const { return scroll_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool GetKeyDown(NavigationKey key) const { return keys_[static_cast<int>(key)]; }
    bool GetEditKeyDown(EditKey key) const { return editKeys_[static_cast<int>(key)]; }
    bool GetKey(std::string_view name) const { return Has(namedHeld_, name); }
    bool GetKeyDown(std::string_view name) const { return Has(namedDown_, name); }
    bool GetKeyUp(std::string_view name) const { return Has(namedUp_, name); }
    const std::string& inputString() const { return text_; }
    bool textInputActive() const { return textInputActive_; }

private:
    static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }
    Touch* FindTouch(int fingerId);
    static bool Has(const std::set<std::string, std::less<>>& keys, std::string_view name) {
        return keys.find(name) != keys.end();
    }

    Vector2 mousePosition_;
    bool mousePresent_ = false;
    std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
    Vector2 scroll_;
    std::vector<Touch> touches_;
    std::array<bool, 6> keys_{};
    std::array<bool, 4> editKeys_{};
    std::set<std::string, std::less<>> namedHeld_, namedDown_, namedUp_;
    std::string text_;
    bool textInputActive_ = false;
};

}  // namespace engine
