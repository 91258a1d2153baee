// A single-line text entry. Pressing it (or Submit while it is selected)
// starts editing: typed text from the UI input (SDL text events, or
// Input::AddText in tests) is inserted at the caret, Backspace/Delete/Home/
// End and the left and right arrows edit and move; Submit (Enter) or losing
// the selection ends editing, Cancel (Escape) restores the text it had when
// editing began and ends editing.
//
// Every text is kept within characterLimit (characters, 0 = no limit) and
// the content type: Standard takes any printable character, IntegerNumber
// digits with one leading minus, Alphanumeric ASCII letters and digits.
// Text set by code is filtered the same way.
//
// onValueChanged(text) is raised after each change of the text (by typing
// or SetText); onEndEdit(text) once when editing ends.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable,
                   public PointerClickReceiver,
                   public UpdateSelectedReceiver,
                   public SubmitReceiver,
                   public CancelReceiver {
public:
    enum class ContentType { Standard, IntegerNumber, Alphanumeric };

    const std::string& text() const { return text_; }
    void SetText(std::string_view value) { Set(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

    int characterLimit() const { return characterLimit_; }
    // Shortens the current text (with a change notification) if it is longer.
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    // Filters the current text (with a change notification) if it changes.
    void SetContentType(ContentType type);

    Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    // Shown while the text is empty.
    Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* graphic);

    bool isFocused() const { return focused_; }
    // Caret, in characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    void ActivateInputField();
    void DeactivateInputField();

    WidgetEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    WidgetEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    // Whether c may stand at position pos of text (in characters).
    static bool IsValidChar(ContentType type, const std::u32string& text, int pos, char32_t c);

    void OnPointerClick(PointerEventInfo& eventData) override;
    void OnUpdateSelected(EventInfo& eventData) override;
    void OnSubmit(EventInfo& eventData) override;
    void OnCancel(EventInfo& eventData) override;
    void OnSelect(EventInfo& eventData) override;
    void OnDeselect(EventInfo& eventData) override;
    void OnMove(MoveEventInfo& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string_view value, bool notify);
    // Inserts what fits at the caret; true if anything changed.
    bool Insert(std::string_view utf8);
    void Commit(std::u32string chars, bool notify);
    void UpdateLabel();
    bool Full(const std::u32string& chars) const {
        return characterLimit_ > 0 && static_cast<int>(chars.size()) >= characterLimit_;
    }

    std::string text_;
    std::u32string chars_;  // text_ decoded, for editing by character
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    int caret_ = 0;
    std::string originalText_;
    WidgetEvent<const std::string&> onValueChanged_;
    WidgetEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
