/*
 * Counts the refresh notifications from construction on, so one that arrives before the view has
 * loaded is counted too.
 */
#include "recruiting/standins/JobCandidateListViewController.h"

#include "foundation/NotificationCenter.h"

JobCandidateListViewController::JobCandidateListViewController() {
    refreshObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kRefreshNotification, nullptr, [this](const fd::Notification&) { ++reloads; });
}

void JobCandidateListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("候选人");
}
