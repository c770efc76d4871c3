#pragma once

#include "circle/feed/JobCircleListCell.h"
#include "circle/feed/JobCircleReplyInputView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "foundation/ValueFwd.h"
#include "storage/models/JobModels.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JobCircleProxy;
class JobCircleTopTipView;
class JobCircleTopSelectView;
class JobCircleNavigationClickView;
class JobCircleBussinessHeaderView;
class JobCircleListCell;
class JobPrivateDBManager;
class JobNoDataView;

// The circle's feed: all posts or the user's own, cached in the per-user database so that it
// opens at once, refreshed from the server and paged back 20 at a time, with the operation card
// on top, the banner above it and the praise and comment totals over the list.
class JobCircleListVC : public IMBasePullToRefreshViewController,
                        public ui::TableViewDataSource,
                        public InputDelegate {
public:
    struct Item {
        std::shared_ptr<JobCircleOpModel> card;
        std::shared_ptr<JobCircleModel> post;
        JobCircleListCell::KeptHeight height;
    };
    static constexpr const char* kStateChanged = "CircleStateChanged";
    static constexpr const char* kNewCommentOrPraise = "newCommonOrPraiseUpdateNum";
    // The accessibility label of the loading view shown until the first page comes.
    static constexpr const char* kFirstPageLabel = "circle_first_page";
    // The "%f" text of the largest single-precision float: every row qualifies.
    static const std::string& largestCursor();

    static std::shared_ptr<JobCircleListVC> init();
    std::string typeName() const override { return "JobCircleListVC"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

    // Loading and paging.
    void configData();
    void handleDataWithArrayWithOpData(const fd::Value& posts, const fd::Value& card);
    void checkFootVisible(size_t count);
    void chooseKind(int value);
    // A deleted post ("type" "1") or a new one ("type" "2") in the user information; a changed post
    // as the object, pointing to its std::shared_ptr<JobCircleModel>.
    void reloadSingleData(const fd::Notification& notification);
    void handleSingleStateReloadWithStateIdRespData(const std::string& stateid, const fd::Value& result);
    void newCommentAndPraiseUpdateNum(const fd::Notification& notification);

    // Actions.
    void handleCellActionWithTypeDictWihModelWithCell(int type, const std::optional<fd::Value>& dictionary,
                                                      const std::shared_ptr<JobCircleModel>& post,
                                                      JobCircleListCell* cell);
    void replyActionWithDictWithCell(const std::optional<fd::Value>& target, JobCircleListCell* cell);
    void replyCommentWithText(const std::string& text) override;
    void destorySelf() override;
    void praiseOrCancelActionWithModel(const std::shared_ptr<JobCircleModel>& post);
    // The praise request's answer: the post's praise turned over when it went through, the list
    // reloaded either way.
    void praiseAnswered(const std::shared_ptr<JobCircleModel>& post, bool ok);
    void callBossPhoneActionWithModel(const std::shared_ptr<JobCircleModel>& post);
    void phoneActionWithModel(const std::shared_ptr<JobCircleModel>& post);
    void toPublishAction();
    void clickNavigationBtnAction();
    void openRow(size_t row);

    // Table.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& view) override;

    std::vector<Item> items;
    // List answers taken so far (pages and single posts).
    size_t listAnswers = 0;
    std::string loadMode = "1";
    std::string pageSize = "20";
    std::string loadType = "2";
    int64_t requestTime = 0;
    double tempOffset = 0;
    std::shared_ptr<JobCircleModel> tempHandleMoel;
    std::optional<fd::Value> tempDict;

    std::shared_ptr<ui::TableView> listTableView;
    std::shared_ptr<JobCircleTopTipView> topTipView;
    std::shared_ptr<JobCircleTopSelectView> topSelectView;
    std::shared_ptr<JobCircleNavigationClickView> navigationClickView;
    std::shared_ptr<JobCircleBussinessHeaderView> headView;
    std::shared_ptr<JobCircleReplyInputView> replyView;
    std::shared_ptr<JobNoDataView> jobNoDataView;
    std::shared_ptr<ui::Button> publishButton;
    std::shared_ptr<JobCircleProxy> proxy;

    ~JobCircleListVC() override;

private:
    std::weak_ptr<JobCircleListVC> weakSelf();
    void initData();
    void checkLocalData();
    void listReply(const fd::Value& result, bool success);
    static void applyPraise(JobCircleModel& post);
    void showNoData(bool show);
    void keepFooter();
    fd::Value locationParams(fd::Value params) const;
    std::shared_ptr<JobPrivateDBManager> dbManager_;
    std::vector<fd::ObserverToken> observers_;
};
