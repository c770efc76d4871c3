#pragma once

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class JobInvitiedResultView;
class JobResumeModel;
namespace fd {
class Timer;
}

class JobInvitiedResultDelegate {
public:
    virtual ~JobInvitiedResultDelegate() = default;
    // The count reached the number of rows.
    virtual void completeInvite() = 0;
    // The screen goes back (by itself or by the back button).
    virtual void completeInviteToRefresh() {}
};

// The grab result: the emblem turns, a line counts the grabbed talents up one every 0.4 s while
// their rows slide in, and at the end the screen goes back by itself.
class JobInvitiedResultViewController : public IMBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    static constexpr double kTick = 0.4;
    static constexpr double kPopDelay = 0.1;
    static constexpr const char* kCellIdentifier = "JobInviteTalentCell";

    static std::shared_ptr<JobInvitiedResultViewController> initWithData(
        const std::vector<std::shared_ptr<JobResumeModel>>& list);
    std::string typeName() const override { return "JobInvitiedResultViewController"; }
    ~JobInvitiedResultViewController() override;

    void setDelegate(std::weak_ptr<JobInvitiedResultDelegate> d) { delegate = std::move(d); }
    std::weak_ptr<JobInvitiedResultDelegate> delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void startAnimation();
    void stopAnimation();
    void pushAnimationStart();
    void completeInvite();
    // Tells the delegate, then pops 0.1 s later; also the back button's action.
    void backAction() override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(listData_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return cellHeight; }

    int maxCount = 0;
    int animationCount = 0;
    float cellHeight = 75;
    std::shared_ptr<fd::Timer> animationTimer;
    std::shared_ptr<JobInvitiedResultView> invitedResultView;

private:
    JobInvitiedResultViewController() = default;
    void popNavigation();
    std::vector<std::shared_ptr<JobResumeModel>> listData_;
};
