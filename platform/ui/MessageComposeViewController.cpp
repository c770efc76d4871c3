/*
 * Builds the message screen in code and keeps its entry row above the keyboard. Text changes and
 * keyboard notifications both end in placeBody, which works from keyboardTop_; both buttons end in
 * finishWithResult, which reports the outcome and does no sending itself.
 */
#include "ui/MessageComposeViewController.h"

#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <algorithm>

#include <atomic>

namespace ui {

namespace {
// Shared by all composers and atomic, so it may be set and read on different threads.
std::atomic<bool> canSend{true};

constexpr double kBarHeight = 64;     // the status bar's 20 and the bar's 44
constexpr double kEntryHeight = 44;  // the body's field and its send button, at the foot, one line high
constexpr double kRecipientsHeight = 44;
constexpr double kMargin = 5;

std::shared_ptr<Button> barButton(const std::string& title, const Rect& frame) {
    auto button = Button::withType(ButtonType::System);
    button->setFrame(frame);
    button->setTitle(title);
    button->titleLabel().setFont(Font::systemFont(17));
    return button;
}
}  // namespace

bool MessageComposeViewController::canSendText() { return canSend.load(); }

void MessageComposeViewController::setCanSendText(bool can) { canSend.store(can); }

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
    // Copied first so the delegate finds the final text in body; if the view was never loaded,
    // body keeps what it was given.
    if (auto field = bodyView_.lock()) body = field->text();
    // A delegate takes over the dismissal too; the controller closes itself only without one.
    if (auto delegate = messageComposeDelegate.lock())
        delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
    else if (presentingViewController())
        presentingViewController()->dismissViewController(true);
}

void MessageComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    const double width = root->bounds().width(), height = root->bounds().height();

    auto bar = make<View>(Rect(0, 0, width, kBarHeight));
    bar->setBackgroundColor(Color::rgba(248.0 / 255, 248.0 / 255, 248.0 / 255));
    auto title = make<Label>(Rect(80, 20, width - 160, 44));
    title->setText("新信息");
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    // The callbacks below are stored in controls of the controller's own view, so a strong pointer
    // in them could keep the controller alive in a cycle.
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
    auto cancel = barButton("取消", Rect(width - 70, 20, 60, 44));
    cancel->addTarget(this, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MessageComposeResult::Cancelled);
    }, TouchUpInside);
    bar->addSubview(cancel);
    root->addSubview(bar);

    std::string to;
    // Two numbers become "1, 2". The label is filled once, so recipients added after loading do
    // not show in it.
    for (const auto& number : recipients) to += (to.empty() ? "" : ", ") + number;
    auto recipientsLabel = make<Label>(Rect(10, kBarHeight, width - 20, 44));
    recipientsLabel->setText("收件人：" + to);
    root->addSubview(recipientsLabel);

    // placeBody later replaces y and height but keeps x and width: at 320 wide the field spans 10
    // to 250 and the send button 255 to 315.
    auto field = make<TextView>(Rect(10, height - kEntryHeight + kMargin, width - 80, kEntryHeight - 2 * kMargin));
    field->setFont(Font::systemFont(16));
    field->setText(body);
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(Color::lightGray());
    field->layer().setCornerRadius(5);
    field->delegate = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
    root->addSubview(field);
    bodyView_ = field;
    auto send = barButton("发送", Rect(width - 65, height - kEntryHeight, 60, kEntryHeight));
    send->addTarget(this, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MessageComposeResult::Sent);
    }, TouchUpInside);
    root->addSubview(send);
    send_ = send;

    // No keyboard is assumed at first; placeBody needs this set before its first call.
    keyboardTop_ = height;
    auto& center = fd::NotificationCenter::defaultCenter();
    for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification})
        observers_.push_back(center.observe(name, nullptr, [weak, name](const fd::Notification& n) {
            auto self = weak.lock();
            if (!self || !self->isViewLoaded()) return;
            const double bottom = self->view()->bounds().height();
            const auto end = Keyboard::rectFromUserInfo(n.userInfo, Keyboard::kFrameEndKey);
            const bool showing = std::string(name) == Keyboard::kWillShowNotification;
            const double top = end ? self->view()->convertRectFrom(*end, nullptr).y() : bottom;
            // In a view 568 high, a keyboard whose top is at 352 gives 352. Hiding, or a missing
            // frame, gives 568, and the minimum keeps the row from dropping below the view.
            self->keyboardTop_ = showing ? std::min(bottom, top) : bottom;
            self->placeBody();
        }));
    placeBody();
}

void MessageComposeViewController::textViewDidChange(TextView&) { placeBody(); }

void MessageComposeViewController::placeBody() {
    auto field = bodyView_.lock();
    auto send = send_.lock();
    if (!field || !send) return;
    const double top = kBarHeight + kRecipientsHeight + kMargin;
    // With the keyboard's top at 352 the field may grow to 352 - 5 - 113 = 234. The lower limit of
    // 34 also keeps the bounds of the clamp below in order when there is hardly any space.
    const double room = std::max(kEntryHeight - 2 * kMargin, keyboardTop_ - kMargin - top);
    const double lines = field->sizeThatFits({field->bounds().width(), 0}).height;
    const double h = std::clamp(lines, kEntryHeight - 2 * kMargin, room);
    Rect f = field->frame();
    // The foot stays put and the field grows upwards: text 90 high puts its top at 352 - 5 - 90 =
    // 257.
    field->setFrame(Rect(f.x(), keyboardTop_ - kMargin - h, f.width(), h));
    Rect s = send->frame();
    send->setFrame(Rect(s.x(), keyboardTop_ - kEntryHeight, s.width(), s.height()));
    // An empty body can still be sent once there is a recipient.
    send->setEnabled(!field->text().empty() || !recipients.empty());
}

}  // namespace ui
