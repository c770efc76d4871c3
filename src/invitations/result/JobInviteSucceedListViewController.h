#pragma once

#include "foundation/ValueFwd.h"
#include "resumes/detail/JobResumeDetailProxy.h"
#include "storage/models/JobResumeModel.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}

// After one invitation: says it went out and offers the job seekers the server recommends; up
// to the free invitations left can be ticked and invited in one free push, after which the
// sent screen follows.
class JobInviteSucceedListViewController : public IMBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public JobResumeDetailProxyDelegate {
public:
    static constexpr int kCheckTagBase = 8000;

    // Resume search opens this screen and the sent screen through its opener.
    static void installOpener();

    std::string typeName() const override { return "JobInviteSucceedListViewController"; }
    void viewDidLoad() override;

    // Resume dictionaries; each becomes a resume record.
    void setDataArray(const fd::Value& list);
    void setRemainCount(int32_t count) { remainCount = count; }

    void cellSelectedBoxClickHandler(ui::Button& box);
    void selAllBtnClicked();
    void inviteBtnClicked();
    void findMoreBtnClicked();

    void reqFreePushResumeSuccess(const std::string& message) override;
    void reqFreePushResumeFail(const std::string& message) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(resumes.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    std::vector<std::shared_ptr<JobResumeModel>> resumes;  // the recommended job seekers
    int32_t remainCount = 0;
    int32_t selectedCount = 0;  // always the number of ticked rows
    std::shared_ptr<JobResumeDetailProxy> detailProxy;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> topView, bottomView;
    std::shared_ptr<ui::Label> subTitleLabel, bottomLab;
    std::shared_ptr<ui::Button> selAllBtn, inviteBtn, findMoreBtn;

private:
    void updateInviteTitle();
    static std::string limitHint(int32_t remain);
};
