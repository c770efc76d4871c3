#include "ui/MessageComposeViewController.h"

#include "ui/Label.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<bool> canSend{true};
}

bool MessageComposeViewController::canSendText() { return canSend.load(); }

void MessageComposeViewController::setCanSendText(bool can) { canSend.store(can); }

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
    if (auto delegate = messageComposeDelegate.lock())
        delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
}

void MessageComposeViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::whiteColor());
    std::string to;
    for (const auto& number : recipients) to += (to.empty() ? "" : ", ") + number;
    auto recipientsLabel = make<Label>(Rect(10, 20, root->bounds().width() - 20, 30));
    recipientsLabel->setText(to);
    auto bodyLabel = make<Label>(Rect(10, 60, root->bounds().width() - 20, 200));
    bodyLabel->setNumberOfLines(0);
    bodyLabel->setText(body);
    root->addSubview(recipientsLabel);
    root->addSubview(bodyLabel);
}

}  // namespace ui
