/*
 * Presents the system's message composer filled with numbers and a text, and dismisses it from the
 * finish callback. The composer knows this object only weakly, so whoever starts a send must keep
 * it until the composer closes.
 */
#include "posting/customers/IMSendPhoneNoteObject.h"

#include "widgets/IMUIUtility.h"

IMSendPhoneNoteObject::~IMSendPhoneNoteObject() {
    // The composer can outlive this object while it is presented, so the link back is cut here.
    if (messageViewController) messageViewController->messageComposeDelegate.reset();
}

void IMSendPhoneNoteObject::sendMsgWithPhoneNumArrMsgContentPushViewCtr(const std::vector<std::string>& numbers,
                                                                        const std::string& content,
                                                                        ui::ViewController& screen) {
    if (!ui::MessageComposeViewController::canSendText()) {
        IMUIUtility::showFailedHintCompletionBlock("无Sim卡或您的设备不支持发送短信", nullptr);
        return;
    }
    messageViewController = std::make_shared<ui::MessageComposeViewController>();
    // Needs a shared_ptr owner; without one the weak pointer is empty and the finish callback has
    // no receiver.
    messageViewController->messageComposeDelegate = weak_from_this();
    messageViewController->recipients = numbers;
    messageViewController->body = content;
    screen.presentViewController(messageViewController, true);
}

void IMSendPhoneNoteObject::messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                                            ui::MessageComposeResult) {
    // Every result closes the composer alike.
    if (auto* presenter = controller.presentingViewController()) presenter->dismissViewController(true);
}

std::string IMSendPhoneNoteObject::recommendationText(const std::string& title, const std::string& shortUrl) {
    return "我为您推荐:" + title + " " + shortUrl;
}
