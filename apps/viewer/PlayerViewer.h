// The role viewer scene: part-number fields, state toggles, direction and
// action controls and colour sliders wired to a RoleController, the
// character texture and a 16 x 16 swatch of its palette, a status line and
// keyboard shortcuts. The archive index is read when the scene starts.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewerWidgets.h"
#include "engine/Component.h"
#include "rolepic/RoleController.h"

namespace engine {
class Button;
class Dropdown;
class Font;
class InputField;
class RawImage;
class Slider;
class Text;
class Texture2D;
class Toggle;
}  // namespace engine

namespace viewer {

// Where the scene starts; every value is optional and applied after the
// scene's own start, as if typed or clicked.
struct StartState {
    std::optional<int> sex;
    std::array<std::optional<std::string>, 7> parts;  // body, hair, clothes, helm, wrist, boots, weapon
    std::optional<int> direction;
    bool battle = false, moving = false, riding = false, sitting = false, dead = false, jumping = false;
    std::string action;  // hello, block, hit, one-hand, two-hand, magic, range
    std::optional<int> colorPart;
    std::optional<std::array<int, 3>> tint;
    std::vector<std::string> notes;  // shown on the status line from the start (archives that could not be used)
};

class PlayerViewer : public engine::Component {
public:
    enum Field { Body, Hair, Clothes, Helm, Wrist, Boots, Weapon, FieldCount };
    static constexpr const char* kFieldNames[FieldCount] = {"Body", "Hair", "Clothes", "Helm", "Wrist", "Boots",
                                                            "Weapon"};
    static constexpr const char* kActions[] = {"hello", "block", "hit", "one-hand", "two-hand", "magic", "range"};

    void Configure(engine::Font* font, StartState start) {
        font_ = font;
        start_ = std::move(start);
    }

    orv::RoleController& controller() { return *controller_; }
    const std::string& status() const { return status_; }
    // Screen rectangles (from the top-left) of the character and the swatch.
    std::string DescribeLayout() const;

    // Runs one named action ("hello", ...); false for an unknown name.
    bool RunAction(const std::string& name);
    // A keyboard shortcut by key name; false when the key means nothing here.
    bool HandleKey(const std::string& key);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildControls();
    void Connect();
    void ApplyStart();

    void OnSexChanged(int entry);
    void ApplyPartIds();
    void OnBattleToggled(bool inBattle);
    void OnColorPartMoved();
    void OnTintMoved();
    void ShowCharacter();
    void WritePalette();
    void SetProblems(std::vector<std::string> problems);
    void RefreshStatus();

    engine::Font* font_ = nullptr;
    StartState start_;
    std::unique_ptr<orv::RoleController> controller_;
    std::vector<std::string> archiveProblems_;
    std::vector<std::string> problems_;
    std::string status_;

    engine::GameObject* root_ = nullptr;
    engine::Dropdown* sex_ = nullptr;
    engine::Dropdown* direction_ = nullptr;
    std::array<engine::InputField*, FieldCount> fields_{};
    engine::GameObject* normalPanel_ = nullptr;
    engine::GameObject* battlePanel_ = nullptr;
    engine::Toggle* battle_ = nullptr;
    engine::Toggle* moving_ = nullptr;
    engine::Toggle* riding_ = nullptr;
    engine::Toggle* sitting_ = nullptr;
    engine::Toggle* dead_ = nullptr;
    engine::Toggle* jumping_ = nullptr;
    engine::Button* hello_ = nullptr;
    std::array<engine::Button*, 6> battleButtons_{};  // block, hit, one-hand, two-hand, magic, range
    engine::RawImage* character_ = nullptr;
    engine::RawImage* palette_ = nullptr;
    engine::Texture2D* paletteTexture_ = nullptr;
    engine::Text* colorPartLabel_ = nullptr;
    engine::Slider* colorPart_ = nullptr;
    std::array<engine::Slider*, 3> tint_{};
    engine::Text* statusLine_ = nullptr;
    Box characterBox_;
    Box paletteBox_;
};

}  // namespace viewer
