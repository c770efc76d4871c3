#include "hub/picturechat/JobSeePicControlView.h"

#include "foundation/Value.h"
#include "resumes/search/jobs/JobSearchJobListView.h"

JobSeePicControlView::~JobSeePicControlView() {
    if (jobContentView && jobContentView->jobListView) {
        jobContentView->jobListView->dataSource.reset();
        jobContentView->jobListView->setDelegate(nullptr);
    }
}

void JobSeePicControlView::createdJobListView(const fd::Value& jobs) {
    if (!jobContentView) jobContentView = makeJobPanel(-1, true);
    // The rows are made anew for every list: a list without jobs leaves nothing chosen.
    jobContentView->selectedIndex = -1;
    showJobPanel(jobs);
}
