#pragma once

#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class JobBuyResumeMdObj;

// What the resume detail screen tells the list that opened it.
class JobResumeDetailDelegate {
public:
    virtual ~JobResumeDetailDelegate() = default;
    virtual void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void JobInvitedWithResumes(const fd::Value& resumes) {}
};

// Stand-in for the resume detail screen until resume search brings it: a titled base screen
// that keeps the record, the list kind and the report source it was opened with.
class JobResumeDetailViewController : public IMBaseViewController {
public:
    static std::shared_ptr<JobResumeDetailViewController> initViewControllerWithType(std::shared_ptr<JobResumeModel> resume,
                                                                                     int type) {
        auto screen = std::make_shared<JobResumeDetailViewController>();
        screen->resume = std::move(resume);
        screen->type = type;
        screen->setTitle("简历详情");
        return screen;
    }
    std::string typeName() const override { return "JobResumeDetailViewController"; }
    void setReportFromType(int from) { reportFromType = from; }
    // Recorded: the look-up-phone bar's requests to show the phone bar and the purchase page.
    bool showResumeDetailOfPhone() {
        ++phoneBarRequests;
        return resume && resume->phone && !resume->phone->empty();
    }
    void showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj&, const fd::Value& buyUrl) { buyUrls.push_back(buyUrl); }
    int phoneBarRequests = 0;
    std::vector<fd::Value> buyUrls;

    std::shared_ptr<JobResumeModel> resume;
    int type = 0;
    int reportFromType = 0;
    std::weak_ptr<JobResumeDetailDelegate> delegate;
};
