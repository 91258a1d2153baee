/*
 * Edits one line of text held in two forms: chars_, indexed by character for the caret and edits,
 * and text_, the same content in UTF-8 for the label and events. Text set by code passes through
 * Set, typed text through Insert, and both filter with IsValidChar before handing a finished copy
 * to Commit, which replaces the two forms together. Selection, a click or Submit starts editing;
 * per-frame keys are read in OnUpdateSelected only while focused_ is true. Ending an edit goes
 * through DeactivateInputField, whatever the cause.
 */
#include "engine/ui/widgets/InputField.h"

#include "engine/Component.h"
#include "engine/math/MathUtil.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Picks one to four bytes by the size of c; the lead byte carries the top bits and each following
// byte six more. U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Encode(const std::u32string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

// Null when no UI exists yet; TryGet is used so that asking does not create one.
Input* CurrentInput() {
    UISystem* ui = UISystem::TryGet();
    return ui ? &ui->input() : nullptr;
}

}  // namespace

bool InputField::IsValidChar(ContentType type, const std::u32string& text, int pos, char32_t c) {
    if (c < 0x20 || c == 0x7F || c == utf8::kReplacement) return false;  // single line, no controls
    switch (type) {
        case ContentType::Standard: return true;
        case ContentType::Alphanumeric:
            return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        case ContentType::IntegerNumber:
            // A digit may not go in front of an existing minus: typing 3 at position 0 of "-5" is
            // refused, as it would give "3-5".
            if (c >= U'0' && c <= U'9') return !(pos == 0 && !text.empty() && text[0] == U'-');
            // One minus, in front.
            return c == U'-' && pos == 0 && (text.empty() || text[0] != U'-');
    }
    return false;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

// Ends a running edit first, so onEndEdit is still raised when the field is disabled while
// focused.
void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    UpdateLabel();
}

void InputField::SetCaretPosition(int position) {
    caret_ = MathUtil::Clamp(position, 0, static_cast<int>(chars_.size()));
}

void InputField::Set(std::string_view value, bool notify) {
    // Filter character by character, as if typed; stop at the limit, so a
    // long value costs no more than the limit allows.
    std::u32string chars;
    std::size_t pos = 0;
    while (pos < value.size() && !Full(chars)) {
        const char32_t c = utf8::Next(value, pos);
        // The position is the end of what has been accepted so far, not the place in the input.
        // For IntegerNumber, "1-2" becomes "12" and "--5" becomes "-5".
        if (IsValidChar(contentType_, chars, static_cast<int>(chars.size()), c)) chars.push_back(c);
    }
    Commit(std::move(chars), notify);
}

// The one place where chars_ and text_ are replaced, so they stay in step. The caller must have
// filtered the characters already. The event comes last, when listeners can read the new text,
// caret and label.
void InputField::Commit(std::u32string chars, bool notify) {
    std::string encoded = Encode(chars);
    const bool changed = encoded != text_;
    chars_ = std::move(chars);
    text_ = std::move(encoded);
    caret_ = MathUtil::Clamp(caret_, 0, static_cast<int>(chars_.size()));
    // Outside editing the caret rests at the end of the text; during editing it is only clamped
    // into range.
    if (!focused_) caret_ = static_cast<int>(chars_.size());
    UpdateLabel();
    if (changed && notify) onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit is stored as 0, meaning no limit. A limit of 3 cuts "hello" to "hel".
    characterLimit_ = limit < 0 ? 0 : limit;
    if (characterLimit_ > 0 && static_cast<int>(chars_.size()) > characterLimit_)
        Commit(chars_.substr(0, static_cast<std::size_t>(characterLimit_)), true);
}

// Runs the current text through the new filter: "a1b2" becomes "12" under IntegerNumber, with a
// change event.
void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    const std::string current = text_;
    Set(current, true);
}

bool InputField::Insert(std::string_view utf8) {
    // Works on copies, so the field is untouched if nothing is accepted. Inserting "4a5" at caret
    // 2 of "123" under IntegerNumber gives "12453" with the caret at 4.
    std::u32string chars = chars_;
    int caret = caret_;
    bool changed = false;
    std::size_t pos = 0;
    while (pos < utf8.size() && !Full(chars)) {
        const char32_t c = utf8::Next(utf8, pos);
        if (!IsValidChar(contentType_, chars, caret, c)) continue;
        chars.insert(chars.begin() + caret, c);
        ++caret;
        changed = true;
    }
    if (!changed) return false;
    // Moved before Commit, so listeners see the caret behind the inserted text.
    caret_ = caret;
    Commit(std::move(chars), true);
    return true;
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.Get()) label->SetText(text_);
    if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    // Repeated calls, such as a click on a field that selection has already activated, must not
    // get past here, or originalText_ would be overwritten in mid-edit.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    originalText_ = text_;
    caret_ = static_cast<int>(chars_.size());
    if (Input* in = CurrentInput()) in->SetTextInputActive(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event is raised, so a second call, for instance from the deselect that
    // follows a Submit, returns early and onEndEdit is raised once per edit.
    focused_ = false;
    if (Input* in = CurrentInput()) in->SetTextInputActive(false);
    onEndEdit_.Invoke(text_);
}

void InputField::OnSelect(EventInfo& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(EventInfo& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(EventInfo&) {
    if (focused_)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::OnCancel(EventInfo&) {
    if (!focused_) return;
    const std::string original = originalText_;
    // Restored before editing ends, so onEndEdit receives the original text; onValueChanged is
    // raised as well if the text had changed.
    Set(original, true);
    DeactivateInputField();
}

// Outside editing, moves go to the base class; while editing, the event is used up even for up and
// down.
void InputField::OnMove(MoveEventInfo& eventData) {
    if (!focused_) {
        Selectable::OnMove(eventData);
        return;
    }
    // While editing, left and right move the caret; up and down do nothing.
    if (eventData.moveDir == MoveDirection::Left) SetCaretPosition(caret_ - 1);
    if (eventData.moveDir == MoveDirection::Right) SetCaretPosition(caret_ + 1);
    eventData.Use();
}

void InputField::OnUpdateSelected(EventInfo& eventData) {
    if (!focused_) return;
    Input* in = CurrentInput();
    if (!in) return;
    // Keys are handled before typed text, so characters arriving in the same frame go in at the
    // caret the keys left behind.
    if (in->GetEditKeyDown(EditKey::Backspace) && caret_ > 0) {
        std::u32string chars = chars_;
        chars.erase(static_cast<std::size_t>(caret_ - 1), 1);
        // Steps back with the removed character: Backspace at caret 2 in "abc" leaves "ac" with
        // the caret at 1. Delete removes the character after the caret, so there the caret stays.
        --caret_;
        Commit(std::move(chars), true);
    }
    if (in->GetEditKeyDown(EditKey::Delete) && caret_ < static_cast<int>(chars_.size())) {
        std::u32string chars = chars_;
        chars.erase(static_cast<std::size_t>(caret_), 1);
        Commit(std::move(chars), true);
    }
    if (in->GetEditKeyDown(EditKey::Home)) caret_ = 0;
    if (in->GetEditKeyDown(EditKey::End)) caret_ = static_cast<int>(chars_.size());
    if (!in->inputString().empty()) Insert(in->inputString());
    eventData.Use();
}

}  // namespace engine
