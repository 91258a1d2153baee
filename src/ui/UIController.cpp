/*
 * Runs a panel's life from Lua: Initialize replaces the text-id markers, calls the script's own
 * initialiser and leaves the panel hidden; afterwards Open, Close and Hide change visible_, and
 * ApplyActive carries that flag over to the game object. A fade is a time counter that is -1 while
 * idle, set to 0 by Open or Close and advanced by FadeStep, once at the start and then from
 * Update. Calls into scripts are wrapped so that a standard exception ends up in Report and the
 * operation continues.
 */
#include "ui/UIController.h"

// Must come before the include: pcre2.h uses it to map the generic names to the 8-bit functions,
// which work on the bytes of a std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/gfx/Sprite.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/prefab/ClassRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"
#include "framework/ScriptHost.h"
#include "ui/AtlasSprites.h"
#include "ui/UILuaEvent.h"

namespace orv {
namespace {

// The marker pattern, compiled once: UTF mode with Unicode properties, so \d
// also matches other scripts' digits (which then fail the number rule).
pcre2_code* MarkerPattern() {
    // A failed compilation leaves null here for good, and ReplaceTextIds then returns its texts
    // unchanged. The compiled pattern is kept until the process ends.
    static pcre2_code* code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(UIController::pattern), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    }();
    return code;
}

// The id between the at signs: ASCII digits only, at most 4294967295.
std::optional<std::uint32_t> ParseId(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars reports overflow instead of wrapping: "4294967295" is accepted, "4294967296"
    // gives no id.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Compares a game object's own name, but for a component the name of the object it sits on.
// Entries whose reference is gone are skipped, and among duplicates the first in list order wins.
template <typename T>
T* FindByName(const std::vector<engine::Ref<T>>& list, const std::string& name) {
    for (const auto& ref : list) {
        T* item = ref.Get();
        if (!item) continue;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            if (item->name() == name) return item;
        } else {
            if (item->gameObject() && item->gameObject()->name() == name) return item;
        }
    }
    return nullptr;
}

}  // namespace

void UIController::RegisterPrefabFields() {
    // The static initialiser makes repeated calls harmless: the class is registered on the first
    // one only.
    static const bool done = [] {
        engine::ClassRegistry::Register<UIController>("UIController")
            .Field("usePreviousStack", &UIController::usePreviousStack)
            .Field("gameObjects", &UIController::gameObjects)
            .Field("canvases", &UIController::canvases)
            .Field("images", &UIController::images)
            .Field("texts", &UIController::texts)
            .Field("rawImages", &UIController::rawImages)
            .Field("inputFields", &UIController::inputFields)
            .Field("dropdowns", &UIController::dropdowns)
            .Field("sliders", &UIController::sliders)
            .Field("scrollContents", &UIController::scrollContents)
            .Field("events", &UIController::events)
            .Field("toggles", &UIController::toggles)
            .Field("fadeInDuration", &UIController::fadeInDuration)
            .Field("fadeOutDuration", &UIController::fadeOutDuration);
        return true;
    }();
    (void)done;
}

engine::Canvas* UIController::canvas() {
    // A search that finds no Canvas is not remembered, so it is repeated on the next call.
    if (!canvas_) canvas_ = engine::Ref<engine::Canvas>(GetComponent<engine::Canvas>());
    return canvas_.Get();
}

engine::Transform* UIController::transform() const { return gameObject() ? gameObject()->transform() : nullptr; }

engine::GameObject* UIController::FindGameObject(const std::string& n) const { return FindByName(gameObjects, n); }
engine::Canvas* UIController::FindCanvase(const std::string& n) const { return FindByName(canvases, n); }
engine::Image* UIController::FindImage(const std::string& n) const { return FindByName(images, n); }
engine::Text* UIController::FindText(const std::string& n) const { return FindByName(texts, n); }
engine::RawImage* UIController::FindRawImage(const std::string& n) const { return FindByName(rawImages, n); }
engine::InputField* UIController::FindInputField(const std::string& n) const { return FindByName(inputFields, n); }
engine::Component* UIController::FindDropdown(const std::string& n) const { return FindByName(dropdowns, n); }
engine::Component* UIController::FindSlider(const std::string& n) const { return FindByName(sliders, n); }
engine::Component* UIController::FindScrollContent(const std::string& n) const { return FindByName(scrollContents, n); }
UILuaEvent* UIController::FindEvent(const std::string& n) const { return FindByName(events, n); }
engine::Toggle* UIController::FindToggle(const std::string& n) const { return FindByName(toggles, n); }

// Does not stop at the first match: with two grouped toggles of the same name, both groups are
// switched off and the later toggle is selected last. Toggles outside a group are passed over.
void UIController::SelectToggle(const std::string& name) {
    for (const auto& ref : toggles) {
        engine::Toggle* toggle = ref.Get();
        if (!toggle || !toggle->gameObject() || toggle->gameObject()->name() != name) continue;
        engine::ToggleGroup* group = toggle->group();
        if (!group) continue;
        group->SetAllTogglesOff(true);
        if (auto* events = engine::EventSystem::current()) {
            engine::EventInfo data;
            events->SetSelectedGameObject(toggle->gameObject(), data);
        }
    }
}

void UIController::Report(const char* what, const std::exception& e) const {
    engine::Debug::LogError(std::string("UIController ") + what + " of " +
                            (gameObject() ? gameObject()->name() : std::string("?")) + ": " + e.what());
}

// The game object is switched before onVisible runs, so the callback sees the new state. It is
// called on every pass, even if the flag has not changed since the last one.
void UIController::ApplyActive() {
    if (!gameObject()) return;
    gameObject()->SetActive(visible_);
    if (!onVisible) return;
    try {
        onVisible->CallWithBool(visible_);
    } catch (const std::exception& e) {
        Report("onVisible", e);
    }
}

// Copies the text piece by piece. In "Buy @12@ now" the match spans bytes 4 to 8, so "Buy " is
// copied, the two digits from byte 5 give id 12, its string is added and copying resumes at byte
// 8. A marker whose number is rejected disappears with nothing in its place. Matches do not
// overlap: in "@1@2@" only "@1@" is a marker and "2@" stays.
std::string UIController::ReplaceTextIds(const std::string& text, const TextLookup& lookup) {
    pcre2_code* code = MarkerPattern();
    if (!code || text.find('@') == std::string::npos) return text;
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    std::string out;
    PCRE2_SIZE at = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    while (at <= text.size()) {
        const int rc = pcre2_match(code, subject, text.size(), at, 0, match, nullptr);
        // Negative results cover both "no match" and errors such as invalid UTF-8; either way the
        // rest of the text is copied unchanged below.
        if (rc < 0) break;
        const PCRE2_SIZE* span = pcre2_get_ovector_pointer(match);
        out.append(text, at, span[0] - at);
        const auto id = ParseId(std::string_view(text).substr(span[0] + 1, span[1] - span[0] - 2));
        if (id) out += lookup(*id);
        at = span[1];
    }
    if (at < text.size()) out.append(text, at, std::string::npos);
    pcre2_match_data_free(match);
    return out;
}

// Needs a game object, which Initialize checks before calling.
void UIController::ReplaceAllTextIds() {
    ScriptHost* host = LuaManager();
    // Yields an empty string when there is no host, the call raises, or the first result is not a
    // string; the marker then vanishes from the text. The id travels as a double, which holds any
    // 32-bit integer exactly.
    const TextLookup lookup = [&](std::uint32_t id) -> std::string {
        if (!host) return {};
        try {
            ScriptValues results = host->CallFunction("string.Get", {static_cast<double>(id)});
            if (!results.empty())
                if (auto* text = std::get_if<std::string>(&results.front())) return *text;
        } catch (const std::exception& e) {
            Report("text id lookup", e);
        }
        return {};
    };
    for (engine::Text* text : gameObject()->GetComponentsInChildren<engine::Text>(true)) {
        // The result overwrites the widget's text, so the ids are lost: a second pass finds only
        // markers that the looked-up strings themselves contained.
        std::string replaced = ReplaceTextIds(text->text(), lookup);
        text->SetText(std::move(replaced));
    }
}

// The script name is ignored; the Lua function is found by the root's name, so a root called
// "Shop" runs "Shop.Initialize". Texts are replaced first, so that function already sees the final
// strings.
void UIController::Initialize(const std::string& /*scriptName*/) {
    if (!gameObject()) return;
    ReplaceAllTextIds();
    if (ScriptHost* host = LuaManager()) {
        try {
            host->CallFunction(gameObject()->name() + ".Initialize", {static_cast<engine::Object*>(gameObject())});
        } catch (const std::exception& e) {
            Report("Initialize", e);
        }
    }
    // Hides without onClose or onHide, but an onVisible set during the script's initialiser is
    // called with false.
    visible_ = false;
    ApplyActive();
}

// Leaves fadeInTime alone, so a fade already running continues with the new duration and function.
// A null function or a duration of 0 makes Open skip the fade.
void UIController::SetFadeIn(float duration, std::shared_ptr<PanelFunction> function) {
    fadeInDuration = duration;
    fadeInFunction = std::move(function);
}

void UIController::SetFadeOut(float duration, std::shared_ptr<PanelFunction> function) {
    fadeOutDuration = duration;
    fadeOutFunction = std::move(function);
}

// An already visible panel returns true without calling onOpen again. The flag is set before the
// callback, so a nested Open from onOpen returns at once; a veto takes it back before the game
// object is touched. An onOpen that raises counts as consent.
bool UIController::Open(const PanelArgs* args) {
    if (!gameObject() || visible_) return true;
    visible_ = true;
    if (onOpen) {
        bool vetoed = false;
        try {
            vetoed = onOpen->CallVetoed(args);
        } catch (const std::exception& e) {
            Report("onOpen", e);
        }
        if (vetoed) {
            visible_ = false;
            return false;
        }
    }
    ApplyActive();
    // Starting one fade cancels the opposite one. The immediate step gives the function its first
    // progress value within this call rather than at the next Update.
    if (fadeInDuration > 0 && fadeInFunction) {
        fadeOutTime = -1;
        fadeInTime = 0;
        FadeStep(engine::Engine::Current() ? static_cast<float>(engine::Engine::Current()->time().deltaTime()) : 0.0f);
    }
    return true;
}

// Mirrors Open: onClose already sees the panel as not visible, and a veto restores the flag.
void UIController::Close(const PanelArgs* args) {
    if (!gameObject() || !visible_) return;
    visible_ = false;
    if (onClose) {
        bool vetoed = false;
        try {
            vetoed = onClose->CallVetoed(args);
        } catch (const std::exception& e) {
            Report("onClose", e);
        }
        if (vetoed) {
            visible_ = true;
            return;
        }
    }
    // While fading out, the game object stays active although visible_ is already false; FadeStep
    // deactivates it at the end. Since Open checks only the flag, it can reopen a panel in the
    // middle of its fade-out.
    if (fadeOutDuration > 0 && fadeOutFunction) {
        fadeInTime = -1;
        fadeOutTime = 0;
        FadeStep(engine::Engine::Current() ? static_cast<float>(engine::Engine::Current()->time().deltaTime()) : 0.0f);
    } else {
        ApplyActive();
    }
}

// Bypasses the fades and runs even if the state stays the same. onHide receives the new
// visibility, so hiding passes false, and it runs before the game object is switched.
void UIController::Hide(bool value) {
    visible_ = !value;
    if (onHide) {
        try {
            onHide->CallWithBool(visible_);
        } catch (const std::exception& e) {
            Report("onHide", e);
        }
    }
    ApplyActive();
}

// Progress is clamped to 1 and the end is noticed one step late. With a duration of 0.5 and steps
// of 0.2, the function gets 0.4, 0.8 and 1.0, and the fourth step sends 1.0 once more and ends the
// fade.
void UIController::FadeStep(float delta) {
    auto call = [this](const std::shared_ptr<PanelFunction>& f, double value, const char* what) {
        try {
            f->CallWithNumber(value);
        } catch (const std::exception& e) {
            Report(what, e);
        }
    };
    if (fadeInTime >= 0 && fadeInDuration > 0 && fadeInFunction) {
        if (fadeInTime < fadeInDuration) {
            fadeInTime += delta;
            call(fadeInFunction, std::min(fadeInTime / fadeInDuration, 1.0f), "fade-in");
        } else {
            // Cleared before the last call, so that a fade-in restarted from within the callback
            // is not wiped out afterwards.
            fadeInTime = -1;
            call(fadeInFunction, 1.0, "fade-in");
        }
    }
    if (fadeOutTime >= 0 && fadeOutDuration > 0 && fadeOutFunction) {
        if (fadeOutTime < fadeOutDuration) {
            fadeOutTime += delta;
            call(fadeOutFunction, std::min(fadeOutTime / fadeOutDuration, 1.0f), "fade-out");
        } else {
            // Applies visible_ as it stands now, which is what finally deactivates a closed panel;
            // the closing 1.0 reaches the function after that.
            ApplyActive();
            fadeOutTime = -1;
            call(fadeOutFunction, 1.0, "fade-out");
        }
    }
}

// Without a current engine the delta is 0, so a running fade keeps its progress but its function
// is still called.
void UIController::Update() {
    auto* engine = engine::Engine::Current();
    FadeStep(engine ? static_cast<float>(engine->time().deltaTime()) : 0.0f);
}

// Swaps the part before the first underscore for the atlas name: with atlas "red", "blue_btn_big"
// becomes "red_btn_big". Images with no sprite, no underscore in its name or no counterpart in the
// atlas keep what they have.
void UIController::ChangeStyle(const std::string& atlasName) {
    if (!gameObject()) return;
    for (engine::Image* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) {
        engine::Sprite* sprite = image->sprite();
        if (!sprite) continue;
        const std::string& name = sprite->name();
        const auto underscore = name.find('_');
        if (underscore == std::string::npos) continue;
        if (engine::Sprite* replacement = FindAtlasSprite(atlasName, atlasName + name.substr(underscore)))
            image->SetSprite(replacement);
    }
}

void UIController::RebuilderRectTransfrom(engine::RectTransform* layoutRoot) {
    if (layoutRoot) engine::LayoutQueue::RebuildNow(layoutRoot);
}

}  // namespace orv
