#pragma once

#include "foundation/Value.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobFastRecruitProxy;

// The interview questions job seekers answer for a position, fetched each time the screen loads
// (nothing without a `jobid`). Shows them only; sends nothing back.
class JobInterviewProblemViewController : public IMBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "JobInterviewProblemTableViewCell";
    static constexpr const char* kFailText = "网络有问题，请稍后重试";

    JobInterviewProblemViewController() = default;
    std::string typeName() const override { return "JobInterviewProblemViewController"; }

    void setJobid(std::optional<std::string> value) { jobid = std::move(value); }

    std::optional<std::string> jobid;
    std::vector<fd::Value> dataArray;  // question records ({"question", "type"})
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<JobFastRecruitProxy> jobFastRecruitProxy;  // made on first use

    void viewDidLoad() override;
    void requestQuestions();

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }

private:
    void takeReply(const fd::Value& result, bool success);
};
