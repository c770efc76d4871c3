#include "tests/support/tabs/JobMainMgrStandIn.h"

#include "resumes/seekers/JobseekerTabViewController.h"
#include "ui/NavigationItem.h"

void JobMainMgrStandIn::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // As high as the navigation bar, so that the indicator runs under the titles, not through them.
    segmentView = JobSegmentCustomView::initWithSegmentArrayFrame({"职  位", "求职者"}, ui::Rect(0, 0, 160, 44));
    segmentView->setIsShowSpace(true);
    segmentView->setIsShowLine(false);
    navigationItem().setTitleView(segmentView);
    auto self = std::static_pointer_cast<JobMainMgrStandIn>(shared_from_this());
    segmentView->setDelegate(std::shared_ptr<JobSegmentDelegate>(self, static_cast<JobSegmentDelegate*>(this)));
}

void JobMainMgrStandIn::setSelectIndex(int index) {
    view();  // the switch is made with the view
    segmentView->setSelectIndex(index);
}

void JobMainMgrStandIn::jobSegmentSelectIndexTitle(int index, const std::string&) {
    chosenSegments.push_back(index);
    if (index != 1) {
        if (jobseekerTab) jobseekerTab->view()->setHidden(true);
        return;
    }
    if (!jobseekerTab) {
        jobseekerTab = std::make_shared<JobseekerTabViewController>();
        jobseekerTab->setCurrentViewController(shared_from_this());
        jobseekerTab->view()->setFrame(view()->bounds());
        view()->addSubview(jobseekerTab->view());
    }
    jobseekerTab->view()->setHidden(false);
}
