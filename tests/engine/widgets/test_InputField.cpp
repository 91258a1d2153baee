// Input field: editing through the UI input, notifications, the character
// limit (also for pasted text), content types, cancel and end of editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/InputField.h"

using namespace engine;

namespace {

// Drives one input field with simulated presses, typed text and edit keys, then compares its text,
// its focus and what it raised. SetUp builds the field and hooks two listeners that append to
// changes and ends, so the tests check the order of notifications as well as their content. Text
// and keys go to the input first, and the frame run afterwards lets the field act on them, which
// is why Type and Key end with a frame.
class InputFieldTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        auto* go = Element("Name", 50, 100, 200, 30);
        go->AddComponent<Image>();
        field = go->AddComponent<InputField>();
        field->onValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit().AddListener([this](const std::string& t) { ends.push_back(t); });
        Frames(1);
    }
    // The point lies inside the field, which covers x 50 to 250 and y 100 to 130.
    void Focus() {
        Press({100, 115});
        Release({100, 115});
    }
    void Type(const std::string& text) {
        input().AddText(text);
        Frames(1);
    }
    void Key(EditKey k) {
        input().PressEditKey(k);
        Frames(1);
    }

    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingEditingAndEndingNotify) {
    Type("ignored");  // not focused yet
    Focus();
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(input().textInputActive());
    Type("hel");
    Type("lo");
    Key(EditKey::Backspace);
    // Home moves the caret and leaves the text alone, so the five inputs since Focus give four
    // entries in changes.
    Key(EditKey::Home);
    Type("¡");
    EXPECT_EQ(field->text(), "¡hell");
    EXPECT_EQ(changes, (std::vector<std::string>{"hel", "hello", "hell", "¡hell"}));
    EXPECT_TRUE(ends.empty());
    input().PressKey(NavigationKey::Submit);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input().textInputActive());
    EXPECT_EQ(ends, (std::vector<std::string>{"¡hell"}));
}

TEST_F(InputFieldTest, CharacterLimitCutsTypedPastedAndSetText) {
    field->SetCharacterLimit(5);
    Focus();
    Type("abc");
    // Two places are left, so "de" is taken and "fgh" is cut; the input is not refused as a whole.
    Type("defgh");
    EXPECT_EQ(field->text(), "abcde");
    Type("x");  // full: no change, no notification
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abcde"}));
    field->SetText(std::string(1'000'000, 'z'));
    EXPECT_EQ(field->text(), "zzzzz");
    field->SetText("ééééééé");  // counted in characters, not bytes
    EXPECT_EQ(field->text(), "ééééé");
    // Lowering the limit trims the text already there at once, again by whole characters.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "éé");
}

TEST_F(InputFieldTest, PastedTextPerFrameIsBounded) {
    Focus();
    input().AddText(std::string(Input::kMaxFrameText - 1, 'a'));
    input().AddText("é");  // two bytes, only one fits: dropped whole
    // The dropped character left its one free byte unused, so a single 'b' still gets in.
    input().AddText(std::string(100'000, 'b'));
    EXPECT_EQ(input().inputString().size(), Input::kMaxFrameText);
    EXPECT_EQ(input().inputString().back(), 'b');
    Frames(1);
    EXPECT_EQ(field->text().size(), Input::kMaxFrameText);
    // 0xC3 is the first byte of é in UTF-8; finding it would mean that half a character had
    // slipped through.
    EXPECT_EQ(field->text().find("\xC3"), std::string::npos);
}

TEST_F(InputFieldTest, ContentTypesFilterCharacters) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    };
    using T = InputField::ContentType;
    const Case cases[] = {
        {T::Standard, "h\xC3\xA9llo\tworld\n", "h\xC3\xA9lloworld"},
        {T::IntegerNumber, "-12a3-4", "-1234"},
        {T::IntegerNumber, "5-5", "55"},
        {T::Alphanumeric, "a b_c9\xC3\xA9Z", "abc9Z"},
        {T::Standard, "\xFF\xFEok", "ok"},  // malformed bytes never reach the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The type is set before the text, so that each string meets the filter of its own case.
        field->SetContentType(c.type);
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.expected);
    }
    field->SetContentType(T::IntegerNumber);
    field->SetText("42");
    Focus();
    Key(EditKey::Home);
    Type("-");  // a minus may go in front
    // The caret goes back in front of the minus; an accepted digit would make "7-42".
    Key(EditKey::Home);
    Type("7");  // but no digit before it
    EXPECT_EQ(field->text(), "-42");
    Type("-");  // nor a second minus
    EXPECT_EQ(field->text(), "-42");
}

TEST_F(InputFieldTest, CancelRestoresAndDeselectEnds) {
    // The silent set keeps changes empty and gives the text that Cancel must bring back.
    field->SetTextWithoutNotify("old");
    EXPECT_TRUE(changes.empty());
    Focus();
    Type(" text");
    // The text is "old text" by now. Cancel also ends the edit, so ends receives the restored
    // text, not the typed one.
    input().PressKey(NavigationKey::Cancel);
    Frames(1);
    EXPECT_EQ(field->text(), "old");
    EXPECT_EQ(ends, (std::vector<std::string>{"old"}));
    Focus();
    Type("!");
    // The press alone ends the edit, and here the typed "!" is kept.
    Press({350, 250});  // elsewhere: the field loses the selection
    EXPECT_EQ(ends, (std::vector<std::string>{"old", "old!"}));
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
