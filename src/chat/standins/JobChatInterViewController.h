#pragma once

#include "base/screen/IMTextField.h"
#include "foundation/Value.h"
#include "widgets/IMBaseViewController.h"

#include <map>
#include <memory>
#include <string>

// Stand-in for the interview invitation form of the invitations subsystem, until that is
// built: fields for the invitation, and "发送" posts "send_message_interview" with them.
class JobChatInterViewController : public IMBaseViewController {
public:
    static constexpr const char* kSendNotification = "send_message_interview";
    // The keys of the posted user information, in order.
    static const std::vector<std::string>& keys();

    std::string typeName() const override { return "JobChatInterViewController"; }
    void setUserData(const fd::Value& data) { userData = data; }
    void viewDidLoad() override;
    // Posts the invitation with the fields' texts (missing keys empty) and closes the form.
    void submit();
    std::map<std::string, std::shared_ptr<IMTextField>> fields;
};
