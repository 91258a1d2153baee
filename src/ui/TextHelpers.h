// Small text companions for the scripts:
// - UITextGif cycles a text widget through a list of strings, one every
//   `interval` seconds;
// - UITextBestFit squeezes a text's mesh horizontally to fontSize x
//   charecterLimit and can size the widget to the result;
// - NonBreakingSpace turns every space of its text into U+00A0, so lines
//   break only where the text has no spaces to keep together.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/MeshEffect.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace orv {

class UITextGif : public engine::Component {
public:
    std::vector<std::string> texts;
    float interval = 1.0f;
    int index = 0;
    double updateTime = 0;
    engine::Text* baseText();

protected:
    void Start() override { index = 0; }
    void Update() override;

private:
    engine::Ref<engine::Text> baseText_;
};

class UITextBestFit : public engine::MeshEffect {
public:
    int charecterLimit = 0;
    bool fitWidth = false;
    float currentWidth = -1;

    void EditMesh(engine::VertexHelper& vh) override;

protected:
    void Update() override;
};

class NonBreakingSpace : public engine::Component {
public:
    static constexpr const char* no_breaking_space = "\xC2\xA0";

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Replace();
    engine::Ref<engine::Text> text_;
    int callback_ = 0;
};

}  // namespace orv
