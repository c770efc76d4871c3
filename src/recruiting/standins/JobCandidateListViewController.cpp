#include "recruiting/standins/JobCandidateListViewController.h"

#include "foundation/NotificationCenter.h"

JobCandidateListViewController::JobCandidateListViewController() {
    refreshObserver_ = fd::NotificationCenter::defaultCenter().observe(
        "RefreshInterviewList", nullptr, [this](const fd::Notification&) { ++reloads; });
}

void JobCandidateListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("候选人");
}
