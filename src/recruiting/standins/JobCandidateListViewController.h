#pragma once

#include "foundation/ObserverToken.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>

// Stand-in for the fast-hire interview candidates until invitations bring the list: a titled
// screen that keeps the screen it pushes through and counts the reloads "RefreshInterviewList"
// asks for.
class JobCandidateListViewController : public IMBaseViewController {
public:
    static constexpr const char* kRefreshNotification = "RefreshInterviewList";

    JobCandidateListViewController();
    static std::shared_ptr<JobCandidateListViewController> init() {
        return std::make_shared<JobCandidateListViewController>();
    }
    std::string typeName() const override { return "JobCandidateListViewController"; }
    void viewDidLoad() override;
    void setCurrentViewController(const std::shared_ptr<ui::ViewController>& screen) { currentViewController = screen; }

    std::weak_ptr<ui::ViewController> currentViewController;
    int reloads = 0;

private:
    fd::ObserverToken refreshObserver_;
};
