// The input file of a scripted run: what the player does, frame by frame.
// One event a line, "<frame> <action> <arguments>"; blank lines and lines
// starting with '#' are skipped. Frames count from 1 (the first frame run);
// events of a frame are fed before that frame's UI input is processed.
// Positions are screen pixels from the top-left corner, as in a screenshot.
//
//   12 move 640 360          pointer (mouse) moves there
//   12 down 640 360 [b]      button b (0 left, 1 right, 2 middle; default 0) pressed there
//   13 up 640 360 [b]        released there
//   20 scroll 0 -1           wheel
//   30 key return            key pressed in that frame and released in the next
//   31 keydown a / keyup a   key held from one frame to another
//   40 text hello world      typed text: the rest of the line, as it is
//
// Key names are lower case ("a", "space", "return", "escape", "left",
// "backspace", "f3"). Frames must not go backwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Input;
}

namespace dev {

struct InputEvent {
    enum class Kind { Move, Down, Up, Scroll, Key, KeyDown, KeyUp, Text };
    std::int64_t frame = 0;
    Kind kind = Kind::Move;
    float x = 0, y = 0;
    int button = 0;
    std::string text;  // key name or typed text
    int line = 0;
};

class InputScript {
public:
    // The events of the text, or nullopt with "line N: what is wrong" in error.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    // Reads and parses a file; a file that cannot be read is an error too.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Feeds the events of this frame; screenHeight turns top-left positions
    // into the engine's bottom-left ones.
    void Play(std::int64_t frame, engine::Input& input, int screenHeight);
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
    std::vector<std::string> releaseNext_;  // "key" presses released in the following frame
};

}  // namespace dev
