#pragma once

#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <string>

// Stand-in for the invitations' result screen of a sent invitation, until that is built: a
// base screen titled "邀请成功" that keeps the free invitations left it was given.
class JobInviteSucceedViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobInviteSucceedViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("邀请成功");
    }
    void setRemainCount(int32_t count) { remainCount = count; }
    int32_t remainCount = 0;
};
