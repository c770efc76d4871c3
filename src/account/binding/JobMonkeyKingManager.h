#pragma once
#include "account/binding/JobMonkeyKingDelegate.h"
#include <memory>
#include <string>

class IMBaseViewController;
class JobMonkeyKingView;
class JobPublishFailedModel;

// Turns a publish refused for the poster's telephone number into the binding or validation
// card over the posting screen, and passes the card's publish parameters back to that screen.
// Each posting screen owns one.
class JobMonkeyKingManager : public JobMonkeyKingDelegate, public std::enable_shared_from_this<JobMonkeyKingManager> {
public:
    std::shared_ptr<JobMonkeyKingView> jobMonkeyView;
    std::weak_ptr<IMBaseViewController> controller;

    void jobPublishFailManagerResultMsgController(JobPublishFailedModel& model, const std::string& resultMsg,
                                                  const std::shared_ptr<IMBaseViewController>& controller);
    void jobMonkeyKingViewDismiss();
    void monkeyKingConfirmPressedWithDict(const fd::Value& dict) override;

private:
    void showCard(JobPublishFailedModel& model, bool bind, bool canUseMobile);
};
