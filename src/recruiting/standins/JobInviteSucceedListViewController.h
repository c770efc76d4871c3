#pragma once

#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stand-in for the invitations' result screen that offers further job seekers, until that is
// built: a base screen titled "邀请成功" that keeps the resume dictionaries it was given (made
// into resume records) and the free invitations left.
class JobInviteSucceedListViewController : public IMBaseViewController {
public:
    std::string typeName() const override { return "JobInviteSucceedListViewController"; }
    void viewDidLoad() override {
        IMBaseViewController::viewDidLoad();
        setTitle("邀请成功");
    }
    void setDataArray(const fd::Value& list) {
        dataArray = list;
        resumes.clear();
        if (!list.is_array()) return;
        for (const auto& item : list)
            if (item.is_object()) resumes.push_back(JobResumeModel::initWithDictionary(item));
    }
    void setRemainCount(int32_t count) { remainCount = count; }

    fd::Value dataArray;
    std::vector<std::shared_ptr<JobResumeModel>> resumes;
    int32_t remainCount = 0;
};
