#pragma once

#include "ui/Label.h"
#include "ui/TextView.h"

#include <memory>
#include <string>

// The text-view questions and notices IMTextView forwards; the questions answer yes unless
// the delegate says otherwise.
class IMTextViewDelegate : public ui::TextViewDelegate {
public:
    virtual void textViewDidChangeSelection(ui::TextView&) {}
    virtual bool shouldInteractWithURLInRange(ui::TextView&, const std::string& url, ui::TextRange) { return true; }
    virtual bool shouldInteractWithTextAttachmentInRange(ui::TextView&, ui::TextRange) { return true; }
};

// A multi-line text view with a placeholder that shows while the text is empty and goes as
// soon as editing starts. It is its own delegate and forwards everything to textViewDelegate,
// however it was made (its factory, or ui::make for a subclass): it takes the delegate's place
// when it goes into a view or starts editing with no delegate set.
class IMTextView : public ui::TextView, public IMTextViewDelegate {
public:
    static std::shared_ptr<IMTextView> initWithFrame(const ui::Rect& frame);
    explicit IMTextView(const ui::Rect& frame);
    std::string typeName() const override { return "IMTextView"; }

    std::shared_ptr<ui::Label> placeholderLabel;
    std::weak_ptr<IMTextViewDelegate> textViewDelegate;

    std::string placeholder() const { return placeholderLabel->text(); }
    void setPlaceholder(const std::string& text);
    ui::Color placeholderColor() const { return placeholderLabel->textColor(); }
    void setPlaceholderColor(ui::Color color) { placeholderLabel->setTextColor(color); }
    double placeholderFontSize() const { return placeholderFontSize_; }
    void setPlaceholderFontSize(double size);
    void setFontSize(double size);
    void setText(std::string text);
    void setFont(ui::Font font);
    void layoutSubviews() override;
    bool becomeFirstResponder() override;

    bool textViewShouldBeginEditing(ui::TextView&) override;
    bool textViewShouldEndEditing(ui::TextView&) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;
    bool shouldChangeText(ui::TextView&, ui::TextRange range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView&) override;
    void textViewDidChangeSelection(ui::TextView&) override;
    bool shouldInteractWithURLInRange(ui::TextView&, const std::string& url, ui::TextRange range) override;
    bool shouldInteractWithTextAttachmentInRange(ui::TextView&, ui::TextRange range) override;

protected:
    void willMoveToSuperview(ui::View* newSuperview) override;

private:
    // Becomes its own delegate once, unless another was set first.
    void adoptDelegate();
    bool delegateAdopted_ = false;
    void updatePlaceholder() { placeholderLabel->setHidden(!text().empty()); }
    double placeholderFontSize_ = 13;
};
