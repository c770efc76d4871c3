/*
 * Declares a reply bar and the interface of its owner. Build the bar with create, set delegate,
 * add it to a parent so that it hears the keyboard, then call showCommentView. Typed text comes
 * back through the delegate, which is also told when the bar closes.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Implemented by the bar's owner. A send calls replyCommentWithText and then destorySelf; a tap on
// the dim view calls destorySelf alone.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;
    virtual void replyCommentWithText(const std::string& text) = 0;
    virtual void destorySelf() = 0;
};

// The comment bar at the bottom of the feed: it grows with the text up to 78 points, follows the
// keyboard, dims the screen behind it and hands the finished text to its delegate.
class JobCircleReplyInputView : public ui::View, public ui::TextViewDelegate {
public:
    static std::shared_ptr<JobCircleReplyInputView> create(const ui::Rect& frame, ui::View* aboveView);
    std::string typeName() const override { return "JobCircleReplyInputView"; }

    // Weak, so the owner may hold the bar without a cycle; once the owner is gone, the calls are
    // skipped.
    std::weak_ptr<InputDelegate> delegate;
    // Gets the keyboard's end height when it is about to show, and 0 when it is about to hide.
    std::function<void(double keyboardHeight)> keyBoardChangeBlock;

    void showCommentView();
    void disappear();
    std::string text() const { return textView_->text(); }
    void setText(const std::string& text);
    void setPlaceholder(const std::string& placeholder) { lblPlaceholder_->setText(placeholder); }
    void fitText();
    void sendAction();
    // The bar's height for a text: 44 for one line, else the wrapped height + 24, at most 78.
    double heightForText(const std::string& text) const;

    // While false, beganEditing does nothing and endedEditing leaves the bar where it is.
    bool autoResizeOnKeyboardVisibilityChanged = false;
    double keyboardHeight = 216;

    ui::TextView& textView() { return *textView_; }
    ui::Label& lblPlaceholder() { return *lblPlaceholder_; }
    ui::Button& sendButton() { return *sendButton_; }
    ui::View& tapView() { return *tapView_; }

    void willMoveToSuperview(ui::View* newSuperview) override;
    void layoutSubviews() override;

    bool shouldChangeText(ui::TextView&, ui::TextRange range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView&) override;
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;

private:
    explicit JobCircleReplyInputView(const ui::Rect& frame);
    void adjustTextInputHeightForTextAnimated(const std::string& text, bool animated);
    void beganEditing();
    void endedEditing();
    void keyboardNotification(const std::string& name, const fd::Value& info);

    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> lblPlaceholder_;
    std::shared_ptr<ui::Button> sendButton_;
    std::shared_ptr<ui::ImageView> inputBackgroundView_, topLine_;
    std::shared_ptr<ui::TextField> textViewBackgroundView_;
    std::shared_ptr<ui::View> tapView_;
    // Seconds for the slide, replaced by the duration that a will-show or will-hide notification
    // carries.
    double animationDuration_ = 0.4;
    std::vector<fd::ObserverToken> keyboardObservers_;
};
