/*
 * Turns the text of an input file into a list of events and feeds them to the engine's input frame
 * by frame. Load reads the file and hands it to Parse, which checks each line with ParseLine and
 * stops at the first bad one. Play then walks the list with next_, which only moves forward, so it
 * relies on the order Parse enforces and on being called with rising frame numbers.
 */
#include "dev/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/ui/Input.h"

namespace dev {

namespace {

using Kind = InputEvent::Kind;

constexpr std::int64_t kMaxFrame = 1'000'000'000;
constexpr float kMaxCoordinate = 1'000'000;

// Cuts the next word off the front of rest and leaves the separator after it in place, which the
// text action depends on. At the end of the line it returns an empty word, so callers see a
// missing argument as an empty one.
std::string_view NextWord(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

// The whole word must be used up: "12x" parses as 12 but stops before the x and is refused. An
// empty word fails too.
bool ToInt(std::string_view word, std::int64_t& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// from_chars accepts "inf" and "nan", so the finite check is needed besides the range.
bool ToFloat(std::string_view word, float& out) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out) &&
           std::fabs(out) <= kMaxCoordinate;
}

std::optional<Kind> KindOf(std::string_view action) {
    if (action == "move") return Kind::Move;
    if (action == "down") return Kind::Down;
    if (action == "up") return Kind::Up;
    if (action == "scroll") return Kind::Scroll;
    if (action == "key") return Kind::Key;
    if (action == "keydown") return Kind::KeyDown;
    if (action == "keyup") return Kind::KeyUp;
    if (action == "text") return Kind::Text;
    return std::nullopt;
}

// Returns an empty string when the line parsed, else what is wrong with it.
std::string ParseLine(std::string_view rest, InputEvent& event) {
    std::int64_t frame = 0;
    const std::string_view frameWord = NextWord(rest);
    // A missing or unreadable frame word is reported here as well, since ToInt fails on it.
    // Starting at 1 also keeps the first event above Parse's initial lastFrame of 0.
    if (!ToInt(frameWord, frame) || frame < 1 || frame > kMaxFrame)
        return "the frame must be a whole number from 1, not '" + std::string(frameWord) + "'";
    event.frame = frame;
    const std::string_view action = NextWord(rest);
    const std::optional<Kind> kind = KindOf(action);
    if (!kind) return "unknown action '" + std::string(action) + "'";
    event.kind = *kind;
    switch (*kind) {
        case Kind::Move:
        case Kind::Down:
        case Kind::Up:
        case Kind::Scroll: {
            // The two words are taken in order, x before y. If y is missing it is empty and fails
            // in ToFloat.
            const std::string_view x = NextWord(rest), y = NextWord(rest);
            if (!ToFloat(x, event.x) || !ToFloat(y, event.y))
                return std::string(action) + " needs two numbers, not '" + std::string(x) + " " + std::string(y) + "'";
            // Only down and up read a third word; after move or scroll it is left in rest and
            // refused by the check at the end.
            if (*kind == Kind::Down || *kind == Kind::Up) {
                if (std::string_view b = NextWord(rest); !b.empty()) {
                    std::int64_t button = 0;
                    // The range is checked on the 64-bit value, so the cast to int below cannot
                    // cut anything off.
                    if (!ToInt(b, button) || button < 0 || button >= engine::Input::kMouseButtons)
                        return "the button must be 0, 1 or 2, not '" + std::string(b) + "'";
                    event.button = static_cast<int>(button);
                }
            }
            break;
        }
        case Kind::Key:
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const std::string_view name = NextWord(rest);
            // Only the length and the case are checked, so a misspelt name such as "retrun" still
            // parses and is passed on as a key of that name.
            if (name.empty() || name.size() > engine::Input::kMaxKeyName) return std::string(action) + " needs a key name";
            for (char c : name)
                if (c >= 'A' && c <= 'Z') return "key names are lower case: '" + std::string(name) + "'";
            event.text = std::string(name);
            break;
        }
        case Kind::Text: {
            // Drops just the one separator after the action. With two spaces before "hello" the
            // second is typed, and spaces at the end of the line are kept too.
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            if (rest.empty()) return "text needs the text to type";
            event.text = std::string(rest);
            // The text has used the whole line; without this the check for unexpected words would
            // refuse it.
            rest = {};
            break;
        }
    }
    if (!NextWord(rest).empty()) return "unexpected words after the " + std::string(action) + " event";
    return {};
}

void PressKey(engine::Input& input, const std::string& name) {
    // Every key is pressed by name; those in the table below also raise one navigation or edit
    // press. A key such as "f3" matches no entry and stays a named press only.
    input.PressNamedKey(name);
    using engine::EditKey;
    using engine::NavigationKey;
    if (name == "left") input.PressKey(NavigationKey::Left);
    else if (name == "right") input.PressKey(NavigationKey::Right);
    else if (name == "up") input.PressKey(NavigationKey::Up);
    else if (name == "down") input.PressKey(NavigationKey::Down);
    else if (name == "return") input.PressKey(NavigationKey::Submit);
    else if (name == "escape") input.PressKey(NavigationKey::Cancel);
    else if (name == "backspace") input.PressEditKey(EditKey::Backspace);
    else if (name == "delete") input.PressEditKey(EditKey::Delete);
    else if (name == "home") input.PressEditKey(EditKey::Home);
    else if (name == "end") input.PressEditKey(EditKey::End);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::int64_t lastFrame = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Load reads in binary mode, so lines ending in "\r\n" still carry the '\r', which would
        // otherwise become part of a key name or typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view view = line;
        const std::size_t start = view.find_first_not_of(" \t");
        if (start == std::string_view::npos || view[start] == '#') continue;
        InputEvent event;
        event.line = number;
        std::string problem = ParseLine(view, event);
        // Equal frames are allowed and keep their order in the file, so a move and a down can
        // share frame 12. A 12 after a 13 is refused, because Play would already have gone past
        // it.
        if (problem.empty() && event.frame < lastFrame)
            problem = "frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        lastFrame = event.frame;
        script.events_.push_back(std::move(event));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it loads as a script without events.
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return Parse(text.str(), error);
}

void InputScript::Play(std::int64_t frame, engine::Input& input, int screenHeight) {
    // Releases come before this frame's events. With "30 key return" and "31 key return", frame 31
    // first lets go of the key and then presses it anew; the other order would end the second
    // press at once.
    for (const std::string& name : releaseNext_) input.ReleaseNamedKey(name);
    releaseNext_.clear();
    while (next_ < events_.size() && events_[next_].frame < frame) ++next_;  // frames already passed
    // next_ stays on the first event of a later frame, where the next call picks up.
    for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
        const InputEvent& e = events_[next_];
        // Flips y: on a screen 720 high, y 100 from the top becomes 620 from the bottom. Scroll
        // uses the raw x and y instead, as they are amounts and not a position.
        const engine::Vector2 at{e.x, static_cast<float>(screenHeight) - e.y};
        switch (e.kind) {
            case Kind::Move: input.SetMousePosition(at); break;
            case Kind::Down:
                input.SetMousePosition(at);
                input.PressMouseButton(e.button);
                break;
            case Kind::Up:
                input.SetMousePosition(at);
                input.ReleaseMouseButton(e.button);
                break;
            case Kind::Scroll: input.AddScroll({e.x, e.y}); break;
            case Kind::Key:
                PressKey(input, e.text);
                // Remembered for the next call to Play. A keydown is not, so it stays held until
                // its own keyup event.
                releaseNext_.push_back(e.text);
                break;
            case Kind::KeyDown: PressKey(input, e.text); break;
            case Kind::KeyUp: input.ReleaseNamedKey(e.text); break;
            case Kind::Text: input.AddText(e.text); break;
        }
    }
}

}  // namespace dev
