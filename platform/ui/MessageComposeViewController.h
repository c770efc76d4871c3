#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewController;
class TextView;

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) {
        (void)controller, (void)result;
    }
};

// The system's text-message composer: the recipients, the body (which the person may add to) and
// the two ways out a phone's composer gives, "取消" and "发送". Nothing is sent: "发送" finishes it
// as sent. The delegate is told and dismisses it; with no delegate left the composer dismisses
// itself. Whether the device can send is settable.
class MessageComposeViewController : public ViewController {
public:
    static bool canSendText();
    static void setCanSendText(bool can);

    std::string typeName() const override { return "MessageComposeViewController"; }

    std::weak_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate;
    std::vector<std::string> recipients;
    std::string body;

    // The person sends, cancels or the send fails: the delegate is told.
    void finishWithResult(MessageComposeResult result);

    void viewDidLoad() override;

private:
    std::weak_ptr<TextView> bodyView_;
};

}  // namespace ui
