// Builders for the viewer's controls, placed by their top-left corner in
// pixels from the top-left of their parent (so the panel stays put when the
// window is resized). Each returns the widget component; the look is plain
// rectangles and the shared font.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/math/Color.h"

namespace engine {
class Button;
class Dropdown;
class Font;
class InputField;
class RawImage;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace viewer {

struct Box {
    float left = 0, top = 0, width = 0, height = 0;
};

class WidgetFactory {
public:
    explicit WidgetFactory(engine::Font* font) : font_(font) {}

    // A bare element (rect transform only) at box under parent.
    engine::GameObject* Element(engine::GameObject* parent, const std::string& name, Box box) const;
    // A plain coloured rectangle.
    engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Box box, engine::Color color) const;
    engine::Text* Label(engine::GameObject* parent, const std::string& name, Box box, const std::string& text,
                        int size = 16) const;
    engine::Button* Button(engine::GameObject* parent, const std::string& name, Box box, const std::string& text) const;
    engine::Toggle* Toggle(engine::GameObject* parent, const std::string& name, Box box, const std::string& text) const;
    // A digits-only field of at most `digits` characters.
    engine::InputField* NumberField(engine::GameObject* parent, const std::string& name, Box box, int digits) const;
    engine::Dropdown* Dropdown(engine::GameObject* parent, const std::string& name, Box box,
                               const std::vector<std::string>& options) const;
    // A horizontal whole-number slider over [minValue, maxValue].
    engine::Slider* Slider(engine::GameObject* parent, const std::string& name, Box box, int minValue,
                           int maxValue) const;
    engine::RawImage* Picture(engine::GameObject* parent, const std::string& name, Box box) const;

private:
    engine::Font* font_;
};

}  // namespace viewer
