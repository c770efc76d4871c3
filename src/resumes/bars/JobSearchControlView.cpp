/*
 * Replaces the job choice panel whenever a list arrives and passes the remaining calls on to the
 * shared invite steps. The panel is stored in jobContentView, which the base class also uses.
 */
#include "resumes/bars/JobSearchControlView.h"

#include "foundation/Value.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "resumes/search/jobs/JobInviteSteps.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

void JobSearchControlView::jobsArrived(const fd::Value& jobs) {
    // Belongs to an arriving list; calling createdJobListView directly shows no loading sign.
    IMUIUtility::showLoading("");
    createdJobListView(jobs);
}

void JobSearchControlView::createdJobListView(const fd::Value& jobs) {
    // Built anew for every list; the chosen row carries over until a list with a job arrives.
    const int64_t chosen = selectedIndex();
    // Replacing the pointer alone would leave the old panel on screen, since its superview still
    // holds it.
    if (jobContentView) jobContentView->removeFromSuperview();
    jobContentView = makeJobPanel(chosen, false);
    // Works on jobContentView, so the new panel has to be stored first.
    showJobPanel(jobs);
}

void JobSearchControlView::pushJobByResumeSuccss() { markPushed(); }

void JobSearchControlView::pushSucceedListViewWithResumeData(const JobResumeDetailPushResumeDataModel& result) {
    showSucceedScreen(result);
}

void JobSearchControlView::publishAlertClickHandlerWithMessageWithYesTextWithNoTest(const std::string& title,
                                                                                   const std::string& message,
                                                                                   const std::string& yes,
                                                                                   const std::string& no) {
    JobInviteSteps::publishAlert(title, message, yes, no, viewController);
}
