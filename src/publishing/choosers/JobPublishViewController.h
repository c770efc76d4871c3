#pragma once

#include "widgets/simplelist/JobSimpleListViewController.h"

#include <memory>
#include <string>
#include <vector>

class JobPublishModel;

// The job list chooser in the publishing manager's pop-up: one row per offered vacancy (title
// `jobtitle`, user data the std::shared_ptr<JobPublishModel>). A tap on the vacancy with `jobid`
// "0" opens the normal form (from 102); another opens the fast-hire form when `chooseType` is 1,
// else quick publishing; then the pop-up closes.
class JobPublishViewController : public JobSimpleListViewController {
public:
    static std::shared_ptr<JobPublishViewController> initWithDataWithSelectedDataChooseType(
        const std::vector<std::shared_ptr<JobPublishModel>>& jobs, std::any selected, long chooseType);
    JobPublishViewController(const std::vector<std::shared_ptr<JobPublishModel>>& jobs, std::any selected,
                             long chooseType);
    std::string typeName() const override { return "JobPublishViewController"; }

    long chooseType = 0;  // 1: fast-hire; anything else: quick publishing

    void tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                           ui::TableViewCell* cell) override;
};
