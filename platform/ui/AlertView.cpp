/*
 * Builds a modal box from titles, text and optional input fields, and runs it from show to
 * dismissal. Changes to the content mark the layout as stale, and layoutSubviews then stacks
 * everything and centres the box. A tap tells the delegate of the click and starts the dismissal,
 * which reports its beginning and, after any fade, its end. A shared list of raw pointers records
 * the alerts on screen, so dismissal, removal by an owner and destruction each take the alert out
 * of it.
 */
#include "ui/AlertView.h"

#include "foundation/Log.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;

std::vector<AlertView*>& shown() {
    // Never destroyed: alerts held by long-lived objects (the application's window) are
    // destroyed at exit, after function statics, and still unregister here.
    static auto* list = new std::vector<AlertView*>;
    return *list;
}
}  // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> d,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate(std::move(d)), title_(std::move(title)), message_(std::move(message)) {
    if (cancelButtonTitle) {
        // The cancel title goes in first so that its index is 0; layoutSubviews moves its button
        // to the bottom of a column.
        titles_.push_back(*cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) titles_.push_back(std::move(t));
    setBackgroundColor(Color::white(0, 0.4));
    box_ = make<View>();
    // The box's colour shows through the gaps between the buttons as separator lines.
    box_->setBackgroundColor(Color::white(0.8));
    panel_ = make<View>();
    panel_->setBackgroundColor(Color::white(0.97));
    // Added before the labels, fields and buttons, so this backing lies behind them.
    box_->addSubview(panel_);
    box_->layer().setCornerRadius(7);
    box_->setClipsToBounds(true);
    addSubview(box_);
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = make<Label>();
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    rebuild();
}

AlertView::~AlertView() {
    auto& list = shown();
    // The list does not own its alerts, so a pointer left here would dangle. Nothing happens if
    // the alert is not listed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AlertView::setTitle(std::string t) {
    // The labels receive their text in layoutSubviews, so the change appears with the next layout.
    title_ = std::move(t);
    setNeedsLayout();
}

void AlertView::setMessage(std::string m) {
    message_ = std::move(m);
    setNeedsLayout();
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
    style_ = s;
    // Old fields go away together with what was typed, even when the same style is set again.
    for (auto& f : fields_) f->removeFromSuperview();
    fields_.clear();
    int count = s == AlertViewStyle::Default ? 0 : s == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto f = make<TextField>();
        f->setBorderStyle(TextBorderStyle::Line);
        f->setFont(Font::systemFont(13));
        f->setBackgroundColor(Color::whiteColor());
        if (s == AlertViewStyle::SecureTextInput || (s == AlertViewStyle::LoginAndPasswordInput && i == 1))
            f->setSecureTextEntry(true);
        box_->addSubview(f);
        fields_.push_back(f);
    }
    setNeedsLayout();
}

TextField* AlertView::textFieldAtIndex(int index) const {
    return index >= 0 && index < int(fields_.size()) ? fields_[size_t(index)].get() : nullptr;
}

int AlertView::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    rebuild();
    return int(titles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < int(titles_.size()) ? titles_[size_t(index)] : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    // With only a cancel button, first is 1 and the size is 1, so the answer is -1.
    int first = cancelIndex_ == 0 ? 1 : 0;
    return first < int(titles_.size()) ? first : -1;
}

Button* AlertView::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)].get() : nullptr;
}

void AlertView::rebuild() {
    // Makes all buttons anew so that buttons_ keeps the same order as titles_. Pointers obtained
    // earlier from buttonAtIndex should not be kept across this call.
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (size_t i = 0; i < titles_.size(); ++i) {
        auto b = make<Button>(ButtonType::System);
        b->setTitle(titles_[i]);
        b->titleLabel().setFont(int(i) == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->setBackgroundColor(Color::white(0.97));
        int index = int(i);
        b->addTarget(this, [this, index](Control&) { buttonTapped(index); }, TouchUpInside);
        box_->addSubview(b);
        buttons_.push_back(b);
    }
    setNeedsLayout();
}

void AlertView::show() {
    if (visible_) return;
    Window* w = Application::shared().keyWindow();
    if (!w) w = Application::shared().window().get();
    if (!w) {
        FD_LOG("alert \"%s\" has no window to show in", title_.c_str());
        return;
    }
    setFrame(w->bounds());
    // Needs the alert to be owned by a shared_ptr already; the same holds for dismissal.
    w->addSubview(shared_from_this());
    visible_ = true;
    shown().push_back(this);
    layoutIfNeeded();
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

void AlertView::buttonTapped(int index) {
    if (!visible_ || dismissing_) return;
    // The delegate may release its last reference to the alert during the click, so this one keeps
    // it alive for the dismissal.
    auto self = shared_from_this();
    if (auto d = delegate.lock()) d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (dismissing_) return;
    // Set before the delegate is told, so dismissing again from willDismissWithButtonIndex does
    // nothing.
    dismissing_ = true;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate.lock()) d->willDismissWithButtonIndex(*this, index);
    endEditing(true);
    auto& list = shown();
    // The alert leaves the list as the fade begins, while isVisible() stays true until finish
    // runs.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto finish = [self, index] {
        // Detached while dismissing_ is still true, which makes didMoveToSuperview leave the state
        // alone. The flags are then cleared, so the delegate finds isVisible() false.
        self->removeFromSuperview();
        self->visible_ = false;
        self->dismissing_ = false;
        if (auto d = self->delegate.lock()) d->didDismissWithButtonIndex(*self, index);
    };
    // Without a superview there is nothing to fade, so the dismissal finishes at once.
    if (animated && superview()) {
        View::animate(kDismissDuration, [self] { self->setAlpha(0); }, [finish](bool) { finish(); });
    } else {
        finish();
    }
}

void AlertView::didMoveToSuperview() {
    // Only a removal outside dismissal goes on from here; being added to a window or detached by
    // finish returns early. The delegate is not told.
    if (superview() || !visible_ || dismissing_) return;
    visible_ = false;
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Returns a copy, so a caller can dismiss alerts while looping over it. The pointers do not keep
// the alerts alive.
std::vector<AlertView*> AlertView::visibleAlerts() { return shown(); }

void AlertView::layoutSubviews() {
    Rect b = bounds();
    double inner = kBoxWidth - 32;
    double y = 20;
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    // An empty title takes no height and also drops the gap of 4, so the message starts at 20.
    Size ts = title_.empty() ? Size{} : titleLabel_->sizeThatFits({inner, 0});
    titleLabel_->setFrame(Rect(16, y, inner, ts.height));
    y += ts.height + (title_.empty() ? 0 : 4);
    Size ms = message_.empty() ? Size{} : messageLabel_->sizeThatFits({inner, 0});
    messageLabel_->setFrame(Rect(16, y, inner, ms.height));
    y += ms.height + 16;
    for (auto& f : fields_) {
        f->setFrame(Rect(16, y, inner, 25));
        y += 25 + 4;
    }
    if (!fields_.empty()) y += 8;
    panel_->setFrame(Rect(0, 0, kBoxWidth, y));
    if (buttons_.size() == 2) {
        // Two buttons share a row, cancel on the left.
        buttons_[0]->setFrame(Rect(0, y + 0.5, kBoxWidth / 2 - 0.25, kButtonHeight));
        buttons_[1]->setFrame(Rect(kBoxWidth / 2 + 0.25, y + 0.5, kBoxWidth / 2 - 0.25, kButtonHeight));
        y += kButtonHeight + 0.5;
    } else {
        // A column, with the cancel button last.
        std::vector<size_t> order;
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (int(i) != cancelIndex_) order.push_back(i);
        // With cancel at 0 and others at 1 and 2, the order from top to bottom is 1, 2, 0.
        if (cancelIndex_ >= 0 && cancelIndex_ < int(buttons_.size())) order.push_back(size_t(cancelIndex_));
        for (size_t i : order) {
            buttons_[i]->setFrame(Rect(0, y + 0.5, kBoxWidth, kButtonHeight));
            y += kButtonHeight + 0.5;
        }
    }
    double h = y;
    double top = (b.height() - h) / 2;
    // With fields, the box is raised to end at least 226 above the lower edge. For a height of 568
    // and a box of 200, centring gives 184 and this gives 142. The minimum of 20 below takes
    // priority when the box is too tall for that.
    if (!fields_.empty()) top = std::min(top, b.height() - 216 - h - 10);
    box_->setFrame(Rect((b.width() - kBoxWidth) / 2, std::max(20.0, top), kBoxWidth, h));
}

}  // namespace ui
