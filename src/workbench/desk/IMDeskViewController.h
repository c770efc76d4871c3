#pragma once

#include "foundation/Observable.h"
#include "foundation/ObserverToken.h"
#include "ui/TabBarItem.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMDeskAnimationTool;
class IMDeskHeaderView;
class IMDeskHiddenView;
class IMNormalNoteListProxy;
class IMVipRecommendModel;

// Hears the header's switch texts before the workbench acts on them.
class DeskViewHeaderItemClickDelegate {
public:
    virtual ~DeskViewHeaderItemClickDelegate() = default;
    virtual void headerItemClickHandler(const std::string& text) = 0;
};

// The workbench tab: the counts that matter at a glance (header rows with badges, a counter
// strip revealed by pulling the list down, whose numbers count up), and two rows: the user's
// posts and the tool panel (desk pictures, tax and mortgage calculators).
class IMDeskViewController : public IMBaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
public:
    static constexpr const char* kUpdateNotification = "notification_desk_kvoupdate";
    static constexpr const char* kDialogCloseNotification = "im_dialog_close";
    static constexpr int kPanelTag = 1979;
    static constexpr int kDimTag = 1980;
    static constexpr int kToolTag = 400;
    static constexpr double kPanelHeight = 110;
    static constexpr double kRowHeight = 65;

    // The screen with its texts and title (the logged-in user's name).
    static std::shared_ptr<IMDeskViewController> init();
    // What the tab bar shows for it.
    static ui::TabBarItem deskTabBarItem();
    ~IMDeskViewController() override;
    std::string typeName() const override { return "IMDeskViewController"; }
    void viewDidLoad() override;

    unsigned long level = 0;
    std::vector<std::string> hiddenViewDataArray, headerViewDataArray, toolDefaultTextArr, bottomToolImageNameArray;
    std::shared_ptr<IMDeskHeaderView> headerView;
    std::weak_ptr<IMDeskHiddenView> hiddenView;
    std::weak_ptr<ui::TableView> mainTab;
    std::shared_ptr<IMNormalNoteListProxy> normalProxy;
    std::weak_ptr<DeskViewHeaderItemClickDelegate> deskViewHeaderItemClickDelegate;
    IMDeskAnimationTool* animationTool() const { return animationTool_.get(); }

    // 01:00 of yesterday in local time, in milliseconds since 1970.
    static int64_t obtainYesterdayStartTimeSeconds();
    void observeValueForKeyPath(const std::string& keyPath);
    void updateAllKvoParams();
    void visitorRecomandRecive(const IMVipRecommendModel& model);
    void switchTo(const std::string& text);
    void createToolViewRabbit();
    void blackViewClick();

    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    IMDeskViewController() = default;
    std::shared_ptr<IMDeskViewController> self();
    void addObservers();
    void createTableView();
    void createHiddenView();
    void createHeaderView();
    void requestCounts();
    void initToolView(ui::View& panel);
    void openTool(int tag);
    void pushHidingTabBar(std::shared_ptr<ui::ViewController> screen);

    std::unique_ptr<IMDeskAnimationTool> animationTool_;
    std::vector<std::pair<fd::Observable<int64_t>*, fd::ObservationId>> countObservations_;
    fd::ObservationId contactObservation_ = 0, remindObservation_ = 0;
    std::vector<fd::ObserverToken> tokens_;
};
