/*
 * Runs an interactive viewer for role figures: widgets choose the figure, parts, pose and colours,
 * and a RoleController produces the picture. Start builds the widgets, connects them and then
 * replays the start options through the same widgets, so options, mouse and keys share one path
 * into the controller. Part changes go through ApplyPartIds, which rebuilds the figure and redraws
 * picture and palette. Update polls the keys, advances the animation and refreshes the status line
 * each frame. The listeners use controller_ unchecked, so it must exist before any of them fires.
 */
#include "PlayerViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/text/Font.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"

using namespace engine;

namespace viewer {

namespace {

// The entries run parallel to kBodyBySex: the entry number picks the body id.
const std::vector<std::string> kSexEntries = {"Fixed figure (1001)", "Figure 2000", "Figure 3000"};
// The entry number goes straight to SetDirection, so the order of these arrows matters.
const std::vector<std::string> kDirections = {"↑", "↖", "←", "↙", "↓", "↘", "→", "↗"};
const std::vector<std::string> kSides = {"友方", "敵方"};
constexpr const char* kBodyBySex[] = {"1001", "2000", "3000"};
constexpr int kPaletteSide = 16;
constexpr float kPaletteCell = 14;
constexpr float kMaxScale = 3;

double GameTime() {
    // Without a current engine the time is 0.
    Engine* engine = Engine::Current();
    return engine ? engine->time().time() : 0.0;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

// A part field's number: digits with an optional leading minus, clamped to
// 0..65535; none for anything else (an empty field included).
std::optional<uint16_t> ParsePartId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // Clamping after each digit keeps long input from overflowing: value never exceeds 65535,
        // so the next product stays below 655360. "70000" ends as 65535.
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(text[i] - '0'), 65535);
    }
    // A number with a minus is clamped to the lower end, so "-5" gives 0.
    return start == 1 ? uint16_t{0} : static_cast<uint16_t>(value);
}

}  // namespace

void PlayerViewer::Start() {
    archiveProblems_ = start_.notes;
    // The sink goes in before Init so that errors raised while the archives are read are caught.
    orv::RolepicLog::SetSink([this](orv::RolepicLogLevel level, const std::string& text) {
        const char* name = level == orv::RolepicLogLevel::Error ? "error" : level == orv::RolepicLogLevel::Warning
                                                                                 ? "warning"
                                                                                 : "info";
        std::fprintf(stderr, "[rolepic %s] %s\n", name, text.c_str());
        // A null controller_ marks the start-up phase. Errors from then stay in the status line
        // for good; later ones go to stderr only.
        if (level == orv::RolepicLogLevel::Error && controller_ == nullptr) archiveProblems_.push_back(text);
    });
    orv::RolePicManager::Init();
    BuildControls();
    // Connecting before the controller exists works because the listeners look it up when they
    // fire, and BuildControls sets its values without notifying.
    Connect();
    controller_ = std::make_unique<orv::RoleController>();
    paletteTexture_ = Texture2D::Create(kPaletteSide, kPaletteSide, TextureFormat::RGB24);
    // Point filtering keeps the 16 by 16 colours as sharp squares when they are drawn enlarged.
    paletteTexture_->SetFilterMode(FilterMode::Point);
    palette_->SetTexture(paletteTexture_);
    // These three calls bring controller and widgets to a common default state. They need the
    // controller and the palette texture, and ApplyStart follows because they would overwrite its
    // choices.
    OnSexChanged(sex_->value());
    OnBattleToggled(false);
    OnColorPartMoved();
    ApplyStart();
}

// The sink captures this object, so it must not stay installed after the viewer is gone.
void PlayerViewer::OnDestroy() { orv::RolepicLog::SetSink({}); }

void PlayerViewer::BuildControls() {
    WidgetFactory ui(font_);
    root_ = gameObject();
    ui.Panel(root_, "Controls Background", {0, 0, 450, 640}, Color(0.13f, 0.15f, 0.20f, 1));
    ui.Label(root_, "Sex Label", {20, 15, 90, 28}, "Figure");
    sex_ = ui.Dropdown(root_, "Sex", {110, 15, 220, 28}, kSexEntries);
    ui.Label(root_, "Direction Label", {20, 50, 90, 28}, "Direction");
    direction_ = ui.Dropdown(root_, "Direction", {110, 50, 220, 28}, kDirections);
    // Fields fill two columns row by row: index 3 goes to the right column (230) in the second row
    // (90 + 34 = 124).
    for (int i = 0; i < FieldCount; ++i) {
        const float left = i % 2 == 0 ? 20.0f : 230.0f;
        const float top = 90.0f + 34.0f * static_cast<float>(i / 2);
        ui.Label(root_, std::string(kFieldNames[i]) + " Label", {left, top, 70, 28}, kFieldNames[i]);
        fields_[static_cast<size_t>(i)] =
            ui.NumberField(root_, kFieldNames[i], {left + 75, top, 110, 28}, 6);
    }
    battle_ = ui.Toggle(root_, "In Battle", {20, 232, 160, 28}, "In battle");

    // Shares its rectangle with the battle panel below; OnBattleToggled shows one of the two at a
    // time.
    normalPanel_ = ui.Element(root_, "Normal Panel", {20, 266, 410, 120});
    moving_ = ui.Toggle(normalPanel_, "Moving", {0, 0, 150, 28}, "Moving");
    riding_ = ui.Toggle(normalPanel_, "Riding", {0, 32, 150, 28}, "Riding");
    sitting_ = ui.Toggle(normalPanel_, "Sitting", {0, 64, 150, 28}, "Sitting");
    hello_ = ui.Button(normalPanel_, "Hello", {180, 0, 120, 28}, "Hello");

    battlePanel_ = ui.Element(root_, "Battle Panel", {20, 266, 410, 120});
    dead_ = ui.Toggle(battlePanel_, "Dead", {0, 0, 150, 28}, "Dead");
    jumping_ = ui.Toggle(battlePanel_, "Jumping", {0, 32, 150, 28}, "Jumping");
    // Connect binds button i to kActions[i + 1], so these captions have to keep the order of that
    // table from its second entry on.
    const char* captions[] = {"Block", "Hit", "One-hand", "Two-hand", "Magic", "Range"};
    for (size_t i = 0; i < battleButtons_.size(); ++i) {
        // Two columns again, relative to the panel: button 3 sits at left 285, top 32.
        const float left = 160.0f + 125.0f * static_cast<float>(i % 2);
        const float top = 32.0f * static_cast<float>(i / 2);
        battleButtons_[i] = ui.Button(battlePanel_, captions[i], {left, top, 115, 28}, captions[i]);
    }

    ui.Label(root_, "Colour Part Caption", {20, 396, 110, 24}, "Colour part");
    colorPartLabel_ = ui.Label(root_, "Colour Part Label", {130, 396, 190, 24}, "");
    colorPart_ = ui.Slider(root_, "Colour Part", {20, 424, 300, 20}, 1, 15);
    colorPart_->SetValueWithoutNotify(static_cast<float>(orv::EColorPart::Skin));
    const char* channels[] = {"Red", "Green", "Blue"};
    for (size_t i = 0; i < tint_.size(); ++i) {
        const float top = 456.0f + 30.0f * static_cast<float>(i);
        ui.Label(root_, std::string(channels[i]) + " Label", {20, top - 2, 60, 24}, channels[i]);
        tint_[i] = ui.Slider(root_, channels[i], {85, top, 235, 20}, 0, 9);
        tint_[i]->SetValueWithoutNotify(4);  // 4 leaves a channel as it is
    }
    ui.Label(root_, "Keys", {20, 550, 420, 80},
             "Keys: Left/Right or 1-8 direction, B battle, M moving, R riding, S sitting, D dead, J jumping, "
             "H hello, K block, T hit, O one-hand, W two-hand, G magic, A range",
             13)
        ->SetHorizontalOverflow(HorizontalWrapMode::Wrap);

    // Kept as a member because ShowCharacter fits and centres the picture in it; the picture
    // itself has no size until then.
    characterBox_ = {470, 20, 540, 600};
    ui.Panel(root_, "Character Frame", characterBox_, Color(0.25f, 0.27f, 0.32f, 1));
    character_ = ui.Picture(root_, "Character", {0, 0, 0, 0});
    ui.Label(root_, "Palette Label", {1030, 20, 230, 24}, "Palette");
    // 16 cells of 14 units make a square of 224.
    paletteBox_ = {1030, 48, kPaletteCell * kPaletteSide, kPaletteCell * kPaletteSide};
    palette_ = ui.Picture(root_, "Palette", paletteBox_);
    statusLine_ = ui.Label(root_, "Status", {20, 650, 1240, 56}, "", 15);
    statusLine_->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
}

void PlayerViewer::Connect() {
    sex_->onValueChanged().AddListener([this](int entry) { OnSexChanged(entry); });
    direction_->onValueChanged().AddListener([this](int entry) { controller_->SetDirection(entry); });
    // Parts are applied when editing ends, not at each keystroke, so half-typed numbers do not
    // rebuild the figure.
    for (InputField* field : fields_) field->onEndEdit().AddListener([this](const std::string&) { ApplyPartIds(); });
    battle_->onValueChanged().AddListener([this](bool on) { OnBattleToggled(on); });
    moving_->onValueChanged().AddListener([this](bool on) { controller_->SetIsMoving(on); });
    riding_->onValueChanged().AddListener([this](bool on) { controller_->SetIsRiding(on); });
    sitting_->onValueChanged().AddListener([this](bool on) { controller_->SetIsSitting(on); });
    dead_->onValueChanged().AddListener([this](bool on) { controller_->SetIsDead(on); });
    jumping_->onValueChanged().AddListener([this](bool on) { controller_->SetIsJumping(on); });
    hello_->onClick().AddListener([this] { RunAction("hello"); });
    // The index is captured by value, since each listener outlives the loop.
    for (size_t i = 0; i < battleButtons_.size(); ++i)
        battleButtons_[i]->onClick().AddListener([this, i] { RunAction(kActions[i + 1]); });
    colorPart_->onValueChanged().AddListener([this](float) { OnColorPartMoved(); });
    for (Slider* slider : tint_) slider->onValueChanged().AddListener([this](float) { OnTintMoved(); });
}

// The order matters where one widget resets others: the figure comes before parts, riding and
// sitting, and battle before direction.
void PlayerViewer::ApplyStart() {
    // A figure change sets every part field back and switches riding and sitting off, so it has to
    // come first.
    if (start_.sex) sex_->SetValue(*start_.sex);
    bool partsGiven = false;
    for (int i = 0; i < FieldCount; ++i) {
        if (const auto& text = start_.parts[static_cast<size_t>(i)]) {
            fields_[static_cast<size_t>(i)]->SetTextWithoutNotify(*text);
            partsGiven = true;
        }
    }
    // The texts were set without notifying, so that the figure is rebuilt once for all given parts
    // instead of once per field.
    if (partsGiven) ApplyPartIds();
    // Switching modes refills the direction list and picks a default entry, which would discard a
    // direction set earlier.
    if (start_.battle) battle_->SetIsOn(true);
    if (start_.direction) direction_->SetValue(*start_.direction);
    moving_->SetIsOn(start_.moving);
    riding_->SetIsOn(start_.riding);
    sitting_->SetIsOn(start_.sitting);
    dead_->SetIsOn(start_.dead);
    jumping_->SetIsOn(start_.jumping);
    // Set before the tint, because OnTintMoved applies the tint to whichever part this slider
    // names.
    if (start_.colorPart) colorPart_->SetValue(static_cast<float>(*start_.colorPart));
    if (start_.tint)
        for (size_t i = 0; i < tint_.size(); ++i) tint_[i]->SetValue(static_cast<float>((*start_.tint)[i]));
    if (!start_.action.empty() && !RunAction(start_.action)) SetProblems({"unknown action " + start_.action});
}

// Resets the parts for a newly chosen figure, decides which controls it allows, and rebuilds it
// through ApplyPartIds.
void PlayerViewer::OnSexChanged(int entry) {
    // Quiet changes here and below leave the single ApplyPartIds at the end to do the work.
    for (InputField* field : fields_) field->SetTextWithoutNotify("0");
    riding_->SetIsOn(false);
    sitting_->SetIsOn(false);
    // For an entry outside the table the controls keep their state and all part ids are applied as
    // 0.
    if (entry >= 0 && entry < static_cast<int>(std::size(kBodyBySex))) {
        const bool fixed = entry == 0;
        fields_[Body]->SetTextWithoutNotify(kBodyBySex[entry]);
        // The fixed figure lets the user edit the body id and no other part but the weapon; for
        // the other two the body is locked and the rest is open.
        fields_[Body]->SetInteractable(fixed);
        for (int i = Hair; i < FieldCount; ++i) fields_[static_cast<size_t>(i)]->SetInteractable(!fixed);
        // The loop above has just locked the weapon as well for the fixed figure, so this line
        // must come after it.
        fields_[Weapon]->SetInteractable(true);
        riding_->gameObject()->SetActive(!fixed);
        sitting_->gameObject()->SetActive(!fixed);
        hello_->gameObject()->SetActive(!fixed);
    }
    ApplyPartIds();
}

// Works as all or nothing: ids are collected first, and one unreadable field leaves the controller
// with its previous figure while every bad field is reported.
void PlayerViewer::ApplyPartIds() {
    std::array<uint16_t, FieldCount> ids{};
    std::vector<std::string> problems;
    for (int i = 0; i < FieldCount; ++i) {
        InputField* field = fields_[static_cast<size_t>(i)];
        const auto id = ParsePartId(field->text());
        if (!id) {
            problems.push_back(std::string(kFieldNames[i]) + ": \"" + field->text() + "\" is not a number");
            continue;
        }
        ids[static_cast<size_t>(i)] = *id;
        // The field then shows the number really used: "70000" becomes "65535" and "007" becomes
        // "7". Setting it quietly keeps this method from being entered again.
        if (field->text() != std::to_string(*id)) field->SetTextWithoutNotify(std::to_string(*id));  // clamped
    }
    if (!problems.empty()) {
        problems.push_back("part ids not applied");
        SetProblems(std::move(problems));
        return;
    }
    orv::RoleController& role = *controller_;
    role.bodyId = ids[Body];
    role.hairId = ids[Hair];
    role.clothesId = ids[Clothes];
    role.helmId = ids[Helm];
    role.wristId = ids[Wrist];
    role.bootsId = ids[Boots];
    role.weaponId = ids[Weapon];
    // UpdateJMP comes after all ids are set and before the picture and palette are read. Its list
    // replaces the old problems, so an empty one clears them.
    SetProblems(role.UpdateJMP().problems);
    ShowCharacter();
    WritePalette();
}

// Enlarges the texture by a whole factor from 1 to 3 and centres it in characterBox_. A 100 by 150
// texture in the 540 by 600 box could grow 5 and 4 times, so it gets 3 and becomes 300 by 450 at
// left 590, top 95.
void PlayerViewer::ShowCharacter() {
    Texture2D* texture = controller_->texture();
    character_->SetTexture(texture);
    float w = 0, h = 0;
    if (texture != nullptr) {
        // Whole factors keep the pixels even. A texture larger than the box floors to 0 and is
        // raised to 1, so it is shown at its own size and overlaps the edge.
        const float scale = std::max(1.0f, std::min({kMaxScale, std::floor(characterBox_.width / texture->width()),
                                                     std::floor(characterBox_.height / texture->height())}));
        w = scale * static_cast<float>(texture->width());
        h = scale * static_cast<float>(texture->height());
    }
    RectTransform* rect = character_->gameObject()->rectTransform();
    rect->SetSizeDelta({w, h});
    // Box coordinates grow downwards while anchored positions grow upwards, hence the minus on the
    // top.
    rect->SetAnchoredPosition({std::round(characterBox_.left + (characterBox_.width - w) / 2),
                               -std::round(characterBox_.top + (characterBox_.height - h) / 2)});
    // With no texture the picture is switched off as well as sized to zero.
    character_->SetEnabled(texture != nullptr);
}

// Copies the colour table into the 16 by 16 texture, one pixel per entry; callers run it after
// each change to the figure or its tint.
void PlayerViewer::WritePalette() {
    std::vector<uint8_t> bytes;
    bytes.reserve(kPaletteSide * kPaletteSide * 3);
    const orv::ColorTable& table = controller_->colorTable();
    for (size_t i = 0; i < kPaletteSide * kPaletteSide; ++i) {
        // A table shorter than 256 entries is filled up with default colours, so the upload covers
        // the whole texture.
        const orv::KelColor color = i < table.size() ? table[i] : orv::KelColor();
        bytes.insert(bytes.end(), color.data().begin(), color.data().end());
    }
    paletteTexture_->LoadRawTextureData(bytes);
    paletteTexture_->Apply();
}

void PlayerViewer::OnBattleToggled(bool inBattle) {
    normalPanel_->SetActive(!inBattle);
    battlePanel_->SetActive(inBattle);
    // The modes have different lists, eight directions against two sides, so the old entry number
    // means nothing in the new one.
    direction_->ClearOptions();
    direction_->AddOptions(inBattle ? kSides : kDirections);
    // Entry 1 is the second side, entry 4 the arrow pointing down.
    const int entry = inBattle ? 1 : 4;
    direction_->SetValueWithoutNotify(entry);
    controller_->SetDirection(entry);  // also when the entry number did not change
    controller_->SetInBattle(inBattle);
}

// Changes the label only. The tint sliders keep their positions, and the newly named part takes
// them on when one of them is next moved.
void PlayerViewer::OnColorPartMoved() {
    const auto part = static_cast<orv::EColorPart>(static_cast<int>(colorPart_->value()));
    colorPartLabel_->SetText(orv::ColorPartName(part));
}

// Sends all three channels together, whichever slider moved, then redraws the palette from the
// changed table.
void PlayerViewer::OnTintMoved() {
    controller_->ColorTint(static_cast<orv::EColorPart>(static_cast<int>(colorPart_->value())),
                           static_cast<int>(tint_[0]->value()), static_cast<int>(tint_[1]->value()),
                           static_cast<int>(tint_[2]->value()));
    WritePalette();
}

// Start options, buttons and keys all end up here, so a new action needs its name in this chain;
// an unknown name returns false and does nothing.
bool PlayerViewer::RunAction(const std::string& name) {
    orv::RoleController& role = *controller_;
    if (name == "hello") role.Hello();
    else if (name == "block") role.Block();
    else if (name == "hit") role.Hit();
    else if (name == "one-hand") role.OneHandAttack();
    else if (name == "two-hand") role.TwoHandAttack();
    else if (name == "magic") role.MagicAttack();
    else if (name == "range") role.RangeAttack();
    else return false;
    return true;
}

// Returns whether the key is one the viewer knows, even if it had no effect.
bool PlayerViewer::HandleKey(const std::string& key) {
    const int count = static_cast<int>(direction_->options().size());
    if (key == "left" || key == "right") {
        // Adding count - 1 steps back without going negative: from entry 0 of 8, left gives 7 % 8
        // = 7, and right from 7 gives 0.
        if (count > 0) direction_->SetValue((direction_->value() + (key == "right" ? 1 : count - 1)) % count);
        return true;
    }
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '8') {
        const int entry = key[0] - '1';
        // In battle the list has two entries, so keys 3 to 8 are accepted but change nothing.
        if (entry < count) direction_->SetValue(entry);
        return true;
    }
    struct Switch {
        const char* key;
        Toggle* toggle;
    };
    for (const Switch& s : {Switch{"b", battle_}, Switch{"m", moving_}, Switch{"r", riding_}, Switch{"s", sitting_},
                            Switch{"d", dead_}, Switch{"j", jumping_}}) {
        if (key == s.key) {
            // Flipping the toggle instead of calling the controller keeps the widget's mark and
            // the controller in step.
            s.toggle->SetIsOn(!s.toggle->isOn());
            return true;
        }
    }
    struct Action {
        const char* key;
        const char* action;
    };
    for (const Action& a : {Action{"h", "hello"}, Action{"k", "block"}, Action{"t", "hit"}, Action{"o", "one-hand"},
                            Action{"w", "two-hand"}, Action{"g", "magic"}, Action{"a", "range"}}) {
        if (key == a.key) return RunAction(a.action);
    }
    return false;
}

void PlayerViewer::Update() {
    const Input& input = UISystem::Get().input();
    const bool editing = std::any_of(fields_.begin(), fields_.end(), [](InputField* f) { return f->isFocused(); });
    // While a part field has the focus or a list is open, keys belong to that widget; otherwise
    // typing "1" into a field would also turn the figure.
    if (!editing && !direction_->IsExpanded() && !sex_->IsExpanded()) {
        // Arrows belong to a selected slider; every other key is free.
        const EventSystem* events = EventSystem::current();
        GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
        const bool sliderSelected = selected != nullptr && selected->GetComponent<Slider>() != nullptr;
        // Only keys listed here are polled, so a key added to HandleKey must be added here too.
        static const char* keys[] = {"left", "right", "1", "2", "3", "4", "5", "6", "7", "8", "b", "m", "r",
                                     "s",    "d",     "j", "h", "k", "t", "o", "w", "g", "a"};
        for (const char* key : keys) {
            // The second character rules out the one-letter keys before any string is built.
            const bool arrow = key[1] != '\0' && (std::string(key) == "left" || std::string(key) == "right");
            if (input.GetKeyDown(key) && !(arrow && sliderSelected)) HandleKey(key);
        }
    }
    // Runs outside the key check, so the animation goes on while a field is edited.
    controller_->Update(GameTime());
    RefreshStatus();
}

// Replaces the whole list; messages that must last belong in archiveProblems_.
void PlayerViewer::SetProblems(std::vector<std::string> problems) { problems_ = std::move(problems); }

void PlayerViewer::RefreshStatus() {
    const orv::RoleController& role = *controller_;
    std::string text = "Body " + std::to_string(role.bodyId) + " | animation " + std::to_string(role.animationId) +
                       " frame " + std::to_string(role.shownFrame()) +
                       (role.animationTrigger() != orv::EAnimationTrigger::None
                            ? std::string(" | ") + orv::AnimationTriggerName(role.animationTrigger())
                            : std::string());
    // A loaded figure can lack frames for the current animation, which is reported apart from
    // having no figure at all.
    if (role.jmp() && !role.frameShown()) text += " | no frames for this animation";
    if (!role.jmp()) text += " | no character";
    // Start-up problems come first and stay, followed by those of the latest change.
    std::vector<std::string> notes = archiveProblems_;
    notes.insert(notes.end(), problems_.begin(), problems_.end());
    if (!notes.empty()) text += " | " + Join(notes, "; ");
    // The text is rebuilt every frame, but the label is touched only when it differs.
    if (text != status_) {
        status_ = text;
        statusLine_->SetText(status_);
    }
}

// Reports both rectangles as left, top, width, height in whole units, measured from the top. The
// example in ShowCharacter would read "character 590,95,300,450 palette 1030,48,224,224".
std::string PlayerViewer::DescribeLayout() const {
    const RectTransform* rect = character_->gameObject()->rectTransform();
    const Vector2 pos = rect->anchoredPosition();
    const Vector2 size = rect->sizeDelta();
    char line[256];
    // The minus undoes the one ShowCharacter applied to the top.
    std::snprintf(line, sizeof line, "character %d,%d,%d,%d palette %d,%d,%d,%d", static_cast<int>(pos.x),
                  static_cast<int>(-pos.y), static_cast<int>(size.x), static_cast<int>(size.y),
                  static_cast<int>(paletteBox_.left), static_cast<int>(paletteBox_.top),
                  static_cast<int>(paletteBox_.width), static_cast<int>(paletteBox_.height));
    return line;
}

}  // namespace viewer
