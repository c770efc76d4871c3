#pragma once

#include "foundation/NotificationCenter.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class Button;
class MessageComposeViewController;

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) {
        (void)controller, (void)result;
    }
};

// The system's text-message composer: the recipients, the body (which the person may add to) and
// the two ways out a phone's composer gives, "取消" and "发送". The body stands at the foot, above
// the keyboard when it shows, and grows upward with its lines until it meets the recipients. "发送"
// is disabled while the body and the recipients are empty. Nothing is sent: "发送" finishes it as
// sent. The delegate is told and dismisses it; with no delegate left the composer dismisses
// itself. Whether the device can send is settable.
class MessageComposeViewController : public ViewController, public TextViewDelegate {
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
    void textViewDidChange(TextView& textView) override;

private:
    // The body's height for its lines and its place above the keyboard, and whether "发送" may be tapped.
    void placeBody();

    std::weak_ptr<TextView> bodyView_;
    std::weak_ptr<Button> send_;
    double keyboardTop_ = 0;
    std::vector<fd::ObserverToken> observers_;
};

}  // namespace ui
