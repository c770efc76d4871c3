#pragma once

#include "ui/AttributedString.h"
#include "ui/EditableText.h"
#include "ui/ScrollView.h"
#include "ui/TextLayout.h"
#include "ui/TextParagraphs.h"

#include <memory>

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` counts UTF-16 code units of the current text.
    virtual bool shouldChangeText(TextView&, TextRange range, const std::string& replacement) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

// Several lines of text, editable unless switched off, in a scroll view of the text: the
// content is as high as the text (with its insets), a drag scrolls it, and typing keeps the
// caret's line in view. Typing appends at the end (the caret stays there), asking the delegate
// first; a line break is typed like any other text.
class TextView : public ScrollView {
public:
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";

    TextView();
    explicit TextView(const Rect& frame);
    std::string typeName() const override { return "TextView"; }
    std::string displayedText() const override { return text_.str(); }
    void addDisplayedText(DrawnState& s) const override;

    const std::string& text() const { return text_.str(); }
    void setText(std::string t);
    const Font& font() const { return font_; }
    void setFont(Font f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets i);
    std::weak_ptr<TextViewDelegate> delegate;

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& s);
    bool deleteBackward();

    // The caret at the end of the text, in content coordinates (the line it stands on).
    Rect caretRect() const;
    // The lines of the text that show whole at the current offset: their texts, the index of
    // the first, and how many lines the text takes.
    struct Lines {
        std::vector<std::string> shown;
        int first = 0;
        int total = 0;
    };
    Lines visibleLines() const;

    // Height the whole text needs at the current width.
    Size sizeThatFits(Size size) const override;
    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    void drawContent(cairo_t* cr) const override;
    void addDrawnState(DrawnState& state) const override;
    void touchesEnded(const Touch& t) override;

private:
    bool replace(TextRange range, const std::string& replacement);
    TextLayoutOptions layoutOptions() const;
    // The text laid out at the current font, width and alignment, kept between changes.
    const TextParagraphs& laidOut() const;
    // The content follows the text's height; an offset past its end comes back.
    void updateContentSize();
    void scrollToCaret();
    EditableText text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool editing_ = false;
    EdgeInsets inset_{8, 5, 8, 5};
    mutable TextParagraphs paragraphs_;
};

}  // namespace ui
