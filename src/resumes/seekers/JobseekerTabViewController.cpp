/*
 * Stacks a row of segments above a content area and brings the chosen list to the front of it. The
 * segment row reports a choice by title to jobSegmentSelectIndexTitle, which creates the matching
 * controller on first use and raises its view inside backView, over those chosen earlier.
 * currentViewController has to be set before a list is first chosen, because a list receives it
 * only when it is created.
 */
#include "resumes/seekers/JobseekerTabViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/Value.h"
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Screen.h"

namespace {
constexpr double kSegmentHeight = 40;
constexpr double kTabBarHeight = 49;
}  // namespace

void JobseekerTabViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->addSubview(backView());
    view()->addSubview(jobSegmentView());
}

std::shared_ptr<ui::View> JobseekerTabViewController::backView() {
    if (!backView_) {
        const ui::Size screen = ui::Screen::main().size();
        // On a screen 667 high the area below the segments is 667 - 40 - 49 = 578 high.
        backView_ = ui::make<ui::View>(
            ui::Rect(0, kSegmentHeight, screen.width, screen.height - kSegmentHeight - kTabBarHeight));
    }
    return backView_;
}

std::shared_ptr<JobSegmentCustomView> JobseekerTabViewController::jobSegmentView() {
    if (!segmentView_) {
        const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
        // Membership is read once, when the row is built; a later change does not alter the
        // titles, since segmentView_ is kept. Missing VIP data counts as no membership.
        const bool member = vip && ValueReading::longLongValue(vip->isvip) == 1;
        std::vector<std::string> titles = member ? std::vector<std::string>{"投递", "下载", "分组", "候选人"}
                                                 : std::vector<std::string>{"投递", "下载", "候选人"};
        segmentView_ = JobSegmentCustomView::initWithSegmentArrayFrame(
            titles, ui::Rect(0, 0, ui::Screen::main().size().width, kSegmentHeight));
        segmentView_->setIsShowSpace(false);
        segmentView_->setIsShowLine(true);
        auto self = std::static_pointer_cast<JobseekerTabViewController>(shared_from_this());
        // This pointer shares ownership with the controller but points at its delegate base. The
        // controller must already be owned by a shared_ptr, so this can't run from its
        // constructor.
        segmentView_->setDelegate(std::shared_ptr<JobSegmentDelegate>(self, static_cast<JobSegmentDelegate*>(this)));
    }
    return segmentView_;
}

void JobseekerTabViewController::bringToFront(ui::ViewController& screen) {
    auto shown = screen.view();
    // A view that is already inside backView is only raised; adding a new one puts it on top as
    // well.
    if (shown->superview() == backView().get()) backView()->bringSubviewToFront(shown.get());
    else backView()->addSubview(shown);
}

// Goes by the title because the index varies: "候选人" is at 3 for members and at 2 for others. An
// unknown title changes nothing.
void JobseekerTabViewController::jobSegmentSelectIndexTitle(int, const std::string& title) {
    auto pusher = currentViewController.lock();
    if (title == "投递") {
        if (!jobPostResumeVC) {
            jobPostResumeVC = JobPostResumeViewController::create();
            jobPostResumeVC->setCurrentViewController(pusher);
        }
        bringToFront(*jobPostResumeVC);
    } else if (title == "下载") {
        if (!jobDlResumeVC) {
            jobDlResumeVC = JobDlResumeViewController::create();
            jobDlResumeVC->setCurrentViewController(pusher);
        }
        bringToFront(*jobDlResumeVC);
    } else if (title == "分组") {
        if (!jobGroupVC) {
            jobGroupVC = JobGroupViewController::create();
            jobGroupVC->setCurrentViewController(pusher);
        }
        bringToFront(*jobGroupVC);
    } else if (title == "候选人") {
        // Reported on each choice of this segment, not just when the list is created.
        JobReport::jobPUReportWithDictionary("tjob_zvqzz_hxr_click", fd::Value());
        if (!jobCandidateListVC) {
            jobCandidateListVC = std::make_shared<JobCandidateListViewController>();
            jobCandidateListVC->setCurrentViewController(pusher);
        }
        bringToFront(*jobCandidateListVC);
    }
}
