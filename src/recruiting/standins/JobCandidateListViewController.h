#pragma once

#include "foundation/NotificationCenter.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// Stand-in for the fast-hire interview candidates (invitations), until that is built: a titled
// screen that keeps the screen it pushes from and counts the reloads "RefreshInterviewList" asks.
class JobCandidateListViewController : public IMBaseViewController {
public:
    static constexpr const char* kRefreshNotification = "RefreshInterviewList";

    static std::shared_ptr<JobCandidateListViewController> init() {
        auto screen = std::make_shared<JobCandidateListViewController>();
        std::weak_ptr<JobCandidateListViewController> weak = screen;
        screen->observer_ = fd::NotificationCenter::defaultCenter().observe(
            kRefreshNotification, nullptr, [weak](const fd::Notification&) {
                if (auto self = weak.lock()) ++self->reloads;
            });
        return screen;
    }
    std::string typeName() const override { return "JobCandidateListViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("面试候选人");
    }
    void setCurrentViewController(std::weak_ptr<ui::ViewController> screen) { currentViewController = std::move(screen); }

    std::weak_ptr<ui::ViewController> currentViewController;
    int reloads = 0;

private:
    fd::ObserverToken observer_;
};
