#pragma once

#include "ui/MessageComposeViewController.h"

#include <memory>
#include <string>
#include <vector>

// Opens the system's text-message composer with recipients and a text, and closes it when
// the person is done.
class IMSendPhoneNoteObject : public ui::MessageComposeViewControllerDelegate,
                              public std::enable_shared_from_this<IMSendPhoneNoteObject> {
public:
    ~IMSendPhoneNoteObject() override;

    std::shared_ptr<ui::MessageComposeViewController> messageViewController;

    // A device that cannot send shows "无Sim卡或您的设备不支持发送短信" instead.
    void sendMsgWithPhoneNumArrMsgContentPushViewCtr(const std::vector<std::string>& numbers,
                                                     const std::string& content, ui::ViewController& screen);

    void messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                         ui::MessageComposeResult result) override;

    // "我为您推荐:%@ %@" with the post's title and short address.
    static std::string recommendationText(const std::string& title, const std::string& shortUrl);
};
