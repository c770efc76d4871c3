#pragma once

#include "widgets/IMBaseViewController.h"

#include <string>

// The least token-app login screen the app shell needs until the account screens are built: it
// takes the hand-over (the number and dynamic password, never shown or logged) and hears how
// the desk entry went.
class IMVRNLoginViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "IMVRNLoginViewController"; }
    void viewDidLoad() override;

    void setVRNTaken(const std::string& text);
    void loginVRNSuccess() { ++successes; }
    void hideLoading() { ++hides; }

    const std::string& mobileNum() const { return mobileNum_; }
    bool hasPassword() const { return !passwordNum_.empty(); }
    int successes = 0;
    int hides = 0;

private:
    std::string mobileNum_;
    std::string passwordNum_;
};
