#include "ui/MessageComposeViewController.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<bool> canSend{true};

constexpr double kBarHeight = 64;     // the status bar's 20 and the bar's 44
constexpr double kEntryHeight = 44;  // the body's field and its send button, at the foot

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
    if (auto field = bodyView_.lock()) body = field->text();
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
    std::weak_ptr<MessageComposeViewController> weak =
        std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
    auto cancel = barButton("取消", Rect(width - 70, 20, 60, 44));
    cancel->addTarget(this, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MessageComposeResult::Cancelled);
    }, TouchUpInside);
    bar->addSubview(cancel);
    root->addSubview(bar);

    std::string to;
    for (const auto& number : recipients) to += (to.empty() ? "" : ", ") + number;
    auto recipientsLabel = make<Label>(Rect(10, kBarHeight, width - 20, 44));
    recipientsLabel->setText("收件人：" + to);
    root->addSubview(recipientsLabel);

    auto field = make<TextView>(Rect(10, height - kEntryHeight + 5, width - 80, kEntryHeight - 10));
    field->setFont(Font::systemFont(16));
    field->setText(body);
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(Color::lightGray());
    field->layer().setCornerRadius(5);
    root->addSubview(field);
    bodyView_ = field;
    auto send = barButton("发送", Rect(width - 65, height - kEntryHeight, 60, kEntryHeight));
    send->addTarget(this, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MessageComposeResult::Sent);
    }, TouchUpInside);
    root->addSubview(send);
}

}  // namespace ui
