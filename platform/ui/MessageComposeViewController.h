#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewController;

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) {
        (void)controller, (void)result;
    }
};

// The system's text-message composer. Nothing is sent from here: a test reads the recipients
// and body and finishes it as the person would. Whether the device can send is settable.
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
};

}  // namespace ui
