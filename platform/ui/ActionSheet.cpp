/*
 * Builds a panel of buttons and slides it in and out at the bottom of a window. The constructor
 * fixes the titles and button numbers, and showInView attaches the sheet, lays it out and starts
 * the slide. A tap reports the click and then goes through dismissWithClickedButtonIndex, which
 * detaches the sheet and reports the end. The visible_ and dismissing_ flags guard these steps
 * against repeats and tell layout when it may place the panel.
 */
#include "ui/ActionSheet.h"

#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> d, std::optional<std::string> cancel,
                         std::optional<std::string> destructive, std::vector<std::string> others)
    : delegate(std::move(d)), title_(std::move(title)) {
    if (destructive) {
        destructiveIndex_ = 0;
        titles_.push_back(*destructive);
    }
    for (auto& o : others) titles_.push_back(std::move(o));
    if (cancel) {
        // Taken before the push, so it is the last index: a destructive title, two others and a
        // cancel title get 0, 1, 2 and 3.
        cancelIndex_ = int(titles_.size());
        titles_.push_back(*cancel);
    }
    setBackgroundColor(Color::white(0, 0.4));
    panel_ = make<View>();
    panel_->setBackgroundColor(Color::white(0.85));
    addSubview(panel_);
    if (!title_.empty()) {
        auto l = make<Label>();
        l->setText(title_);
        l->setFont(Font::systemFont(13));
        l->setTextColor(Color::gray());
        l->setTextAlignment(TextAlignment::Center);
        l->setBackgroundColor(Color::white(0.97));
        // layoutSubviews finds the title label by this tag, and its absence means no title row.
        l->setTag(-1);
        panel_->addSubview(l);
    }
    for (size_t i = 0; i < titles_.size(); ++i) {
        auto b = make<Button>(ButtonType::System);
        b->setTitle(titles_[i]);
        b->titleLabel().setFont(int(i) == cancelIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
        if (int(i) == destructiveIndex_) b->setTitleColor(Color::red());
        b->setBackgroundColor(Color::white(0.97));
        int index = int(i);
        b->addTarget(this, [this, index](Control&) {
            if (!visible_ || dismissing_) return;
            // Keeps the sheet alive if the delegate drops its last reference during the click. If
            // the delegate dismisses the sheet itself, the dismissal below returns early.
            auto keep = shared_from_this();
            if (auto del = delegate.lock()) del->clickedButtonAtIndex(*this, index);
            dismissWithClickedButtonIndex(index, true);
        }, TouchUpInside);
        panel_->addSubview(b);
        buttons_.push_back(b);
    }
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < int(titles_.size()) ? titles_[size_t(index)] : std::string();
}

Button* ActionSheet::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)].get() : nullptr;
}

void ActionSheet::showInView(View* view) {
    if (visible_) return;
    Window* w = view ? view->window() : nullptr;
    if (!w) w = Application::shared().keyWindow();
    if (!w) {
        FD_LOG("action sheet has no window to show in");
        return;
    }
    setFrame(w->bounds());
    w->addSubview(shared_from_this());
    visible_ = true;
    // layoutSubviews computes panelHeight_, which both the resting frame and the starting frame
    // just below the edge depend on.
    layoutIfNeeded();
    Rect b = bounds();
    Rect shown(0, b.height() - panelHeight_, b.width(), panelHeight_);
    panel_->setFrame(shown.offsetBy(0, panelHeight_));
    View::animate(kDuration, [&] { panel_->setFrame(shown); });
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
    if (dismissing_ || !visible_) return;
    // Also stops layoutSubviews from putting the panel back at its resting place during the slide.
    dismissing_ = true;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto finish = [self, index] {
        self->removeFromSuperview();
        // Both flags are cleared before the delegate hears of the dismissal, so it can show the
        // same sheet again from that callback. The captured self keeps the sheet alive until then.
        self->visible_ = false;
        self->dismissing_ = false;
        if (auto d = self->delegate.lock()) d->didDismissWithButtonIndex(*self, index);
    };
    if (!animated) return finish();
    Rect f = panel_->frame();
    View::animate(kDuration, [&] { panel_->setFrame(f.offsetBy(0, f.height())); }, [finish](bool) { finish(); });
}

void ActionSheet::layoutSubviews() {
    Rect b = bounds();
    double y = 0;
    if (View* title = panel_->viewWithTag(-1)) {
        title->setFrame(Rect(0, 0, b.width(), 44));
        y = 44.5;
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (int(i) == cancelIndex_) y += 5.5;  // a gap before the cancel button
        buttons_[i]->setFrame(Rect(0, y, b.width(), 50));
        y += 50.5;
    }
    // Drops the gap counted after the last button. A title, one button and cancel put the buttons
    // at 44.5 and 100.5, for a height of 150.5.
    if (!buttons_.empty()) y -= 0.5;
    panelHeight_ = y;
    if (!dismissing_ && visible_) panel_->setFrame(Rect(0, b.height() - y, b.width(), y));
}

}  // namespace ui
