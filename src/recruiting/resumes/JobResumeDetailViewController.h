#pragma once

#include "storage/models/JobResumeModel.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

// What the resume detail screen tells the list that opened it.
class JobResumeDetailDelegate {
public:
    virtual ~JobResumeDetailDelegate() = default;
    virtual void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {}
    virtual void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>& resume) {}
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

    std::shared_ptr<JobResumeModel> resume;
    int type = 0;
    int reportFromType = 0;
    std::weak_ptr<JobResumeDetailDelegate> delegate;
};
