// SDL events to engine notifications and UI input. SDL's y runs down from
// the top; the engine's screen y runs up from the bottom.
#include <SDL.h>

#include <cctype>
#include <string>

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/ui/Input.h"
#include "engine/window/AppWindow.h"

namespace engine {

namespace {

// Gives 0 for left, 1 for right and 2 for middle. SDL numbers middle 2 and right 3, so its value
// cannot be passed on by subtracting one. Other buttons give -1.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// SDL reports finger positions as fractions of the window, so they are scaled to the screen before
// y is flipped. On a 1280 by 720 screen, (0.25, 0.25) becomes x = 320 and y = 720 - 180 = 540.
Vector2 FingerPoint(const SDL_TouchFingerEvent& f, Engine& engine) {
    const float w = static_cast<float>(engine.screen().width()), h = static_cast<float>(engine.screen().height());
    return {f.x * w, h - f.y * h};
}

// SDL's key name in lower case ("F3" -> "f3", "Left" -> "left").
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // tolower is undefined for negative values other than EOF, so bytes above 127 in a UTF-8 key
    // name go through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Finger ids are 64-bit in SDL; the UI keys pointers by int.
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

}  // namespace

void TranslateEvent(const SDL_Event& e, Engine& engine, Input& input, int screenHeight) {
    const float h = static_cast<float>(screenHeight);
    switch (e.type) {
        case SDL_QUIT: engine.application().Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: engine.SendApplicationPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: engine.SendApplicationPause(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendApplicationFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: engine.SendApplicationFocus(false); break;
                // Minimizing takes the same pause path as going to the background, and restoring
                // resumes.
                case SDL_WINDOWEVENT_MINIMIZED: engine.SendApplicationPause(true); break;
                case SDL_WINDOWEVENT_RESTORED: engine.SendApplicationPause(false); break;
                // SDL sends this event for size changes made by the program as well as by the
                // user, so one case covers both.
                case SDL_WINDOWEVENT_SIZE_CHANGED: engine.screen().SetResolution(e.window.data1, e.window.data2); break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
            // With a height of 720, a pointer at SDL y 100 lands at 620.
            input.SetMousePosition({static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position is set before the button changes, so a click counts at its own place
            // even when no motion event came first.
            input.SetMousePosition({static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            const int b = MouseButton(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input.PressMouseButton(b);
            else
                input.ReleaseMouseButton(b);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise values keep the fractions of a step that touchpads and smooth wheels
            // report.
            input.AddScroll({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN: input.BeginTouch(FingerId(e.tfinger.fingerId), FingerPoint(e.tfinger, engine)); break;
        case SDL_FINGERMOTION: input.MoveTouch(FingerId(e.tfinger.fingerId), FingerPoint(e.tfinger, engine)); break;
        case SDL_FINGERUP: input.EndTouch(FingerId(e.tfinger.fingerId), FingerPoint(e.tfinger, engine)); break;
        case SDL_KEYUP: input.ReleaseNamedKey(KeyName(e.key.keysym.sym)); break;
        case SDL_KEYDOWN:
            // A held key presses its name once, as repeats are skipped here, while the switch
            // below takes repeats too, so holding Left or Backspace goes on acting. Left thus
            // arrives both as the name "left" and as a navigation key.
            if (!e.key.repeat) input.PressNamedKey(KeyName(e.key.keysym.sym));
            switch (e.key.keysym.sym) {
                case SDLK_LEFT: input.PressKey(NavigationKey::Left); break;
                case SDLK_RIGHT: input.PressKey(NavigationKey::Right); break;
                case SDLK_UP: input.PressKey(NavigationKey::Up); break;
                case SDLK_DOWN: input.PressKey(NavigationKey::Down); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: input.PressKey(NavigationKey::Submit); break;
                case SDLK_ESCAPE:
                // The Android back button arrives as this key and acts like Escape.
                case SDLK_AC_BACK: input.PressKey(NavigationKey::Cancel); break;
                case SDLK_BACKSPACE: input.PressEditKey(EditKey::Backspace); break;
                case SDLK_DELETE: input.PressEditKey(EditKey::Delete); break;
                case SDLK_HOME: input.PressEditKey(EditKey::Home); break;
                case SDLK_END: input.PressEditKey(EditKey::End); break;
                default: break;
            }
            break;
        // Typed characters come from here and not from key codes, so keyboard layout, shift and
        // input methods are already applied.
        case SDL_TEXTINPUT: input.AddText(e.text.text); break;
        default: break;
    }
}

}  // namespace engine
