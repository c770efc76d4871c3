#pragma once

#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/EditableText.h"
#include "ui/TextLayout.h"

#include <memory>

namespace ui {

class TextField;

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// Optional answers of a text field's delegate; the defaults allow everything.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` counts UTF-16 code units of the current text.
    virtual bool shouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text. Typing goes through insertText/deleteBackward at the end of the
// text, asking the delegate first, as a keyboard would; setText changes the text directly.
class TextField : public Control {
public:
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    std::string typeName() const override { return "TextField"; }
    // The text as shown: the text (bullets when secure), else the placeholder.
    std::string displayedText() const override;
    void addDisplayedText(DrawnState& s) const override;

    const std::string& text() const { return text_.str(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    std::optional<Color> placeholderColor;
    const Font& font() const { return font_; }
    void setFont(Font f) { font_ = std::move(f); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle b);
    bool clearsOnBeginEditing = false;
    // The return key is enabled only while the field holds text: on an empty field it does
    // nothing (the delegate is not asked, no action is sent).
    bool enablesReturnKeyAutomatically = false;
    bool isReturnKeyEnabled() const { return !enablesReturnKeyAutomatically || !text_.empty(); }

    std::shared_ptr<View> leftView() const { return left_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftMode_ = m, setNeedsLayout(); }
    std::shared_ptr<View> rightView() const { return right_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightMode_ = m, setNeedsLayout(); }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m, setNeedsLayout(); }
    // Whether the clear button shows now, and the button (a tap on it clears the text).
    bool isClearButtonShown() const;
    View* clearButton() const { return clearButton_.get(); }

    std::weak_ptr<TextFieldDelegate> delegate;

    // The tint shared by every text field (their appearance), the default blue until set.
    static void setAppearanceTintColor(std::optional<Color> color);
    static Color appearanceTintColor();
    Color tintColor() const { return appearanceTintColor(); }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // ---- typing (as the keyboard does); false when refused or not editing
    bool insertText(const std::string& s);
    bool deleteBackward();
    // An input method's composing text: always at the end of the text, in UTF-16 units; none
    // while nothing is being composed.
    std::optional<TextRange> markedTextRange() const { return marked_; }
    // Composes `s` in place of the earlier composing text (empty ends the composition and
    // drops it); posts the text changes as typing does, without asking the delegate.
    bool setMarkedText(const std::string& s);
    // Inserting while composing replaces the composing text with `s` (a chosen candidate).
    // The return key, while enabled: asks the delegate; sends EditingDidEndOnExit.
    void pressReturn();
    // The clear button: asks the delegate, then empties the text.
    bool clear();
    // Commits the composing text as typed and posts the change notifications.
    void unmarkText();
    bool hasMarkedText() const { return marked_.has_value(); }
    std::string markedText() const;

    Rect textRect() const;
    // What the field draws of its text while edited: all of it when it fits beside the caret,
    // else its end (the caret stays in view). At rest the text is cut at its tail instead.
    std::string editingVisibleText() const;
    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    void touchesEnded(const Touch& t) override;

private:
    bool replace(TextRange range, const std::string& replacement);
    void postTextChange();
    static bool showFor(TextFieldViewMode m, bool editing);
    // What the field shows of its text (bullets when secure): its last, or its first, `count`
    // characters (all of them when it has fewer). Only those are made, however long the text.
    std::string shownEnd(size_t count) const;
    std::string shownStart(size_t count) const;
    size_t shownBytes() const;
    // The start of the text that, cut at its tail in `width`, draws as the whole text would:
    // what fits and a good part more, or up to its first line break.
    std::string startAtRest(double width) const;

    EditableText text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    TextBorderStyle border_ = TextBorderStyle::None;
    std::shared_ptr<View> left_, right_;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never, rightMode_ = TextFieldViewMode::Never,
                      clearMode_ = TextFieldViewMode::Never;
    bool editing_ = false;
    std::optional<TextRange> marked_;
    std::shared_ptr<Control> clearButton_;
};

}  // namespace ui
