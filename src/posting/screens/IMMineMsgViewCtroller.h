/*
 * Holds the state of the post list that the table callbacks and the panel actions share.
 * selectRowIndex and removeCellInsertView together decide whether a row is drawn open, while
 * selectNoteId and selectImageUrl carry the tapped post to the actions. The class is its own data
 * source and table delegate, so a change to this state shows only after mainTabView reloads.
 */
#pragma once

#include "posting/notes/IMNormalNoteListProxy.h"
#include "posting/notes/IMUserNoteModel.h"
#include "posting/screens/IMMineMsgCell.h"
#include "ui/TableView.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <optional>

// "我的信息": the user's own posts, 20 a page, with refresh, view, share and delete in a panel
// that opens under the tapped row.
class IMMineMsgViewCtroller : public IMBasePullToRefreshViewController, public ui::TableViewDataSource {
public:
    static constexpr int kPageSize = 20;

    static std::shared_ptr<IMMineMsgViewCtroller> init();
    std::string typeName() const override { return "IMMineMsgViewCtroller"; }

    std::vector<std::shared_ptr<IMUserNoteModel>> dataArr;
    // The next page to request; it grows only after a full page and goes back to 1 on refresh or
    // retry.
    int pageNum = 1;
    // -1 while no row is open.
    int selectRowIndex = -1;
    // Set on every tap, also one that closes the panel; empty until the first.
    std::optional<ui::IndexPath> lastIndexPath;
    int64_t selectNoteId = 0;
    std::string selectImageUrl;
    bool removeCellInsertView = false;
    std::shared_ptr<ui::View> emptyView;
    std::shared_ptr<IMNormalNoteListProxy> noteProxy;
    std::shared_ptr<IMPostOperate> postOperate = std::make_shared<IMPostOperate>();
    std::vector<std::string> handleArr, imageNameArray;
    std::shared_ptr<ui::TableView> mainTabView;

    void viewDidLoad() override;
    void getNormalUserNoteList();
    void requestRetryWithUserData(const fd::Value& userData) override;
    void checkFootVisible(size_t count);
    void handleClick(int index);
    void reFreshNote(int64_t postId);
    void checkNote(const std::string& url);
    void shareNote(int row);
    void deleteNote(int64_t postId);
    void controlPanelClickWithBtnIndex(int) {}
    // Hook for subclasses, called after the refresh reply with the success of the call, not of the
    // refresh itself.
    virtual void refreshPostResult(bool) {}
    // Gets true only when the reply confirmed the deletion.
    virtual void deletePostResult(bool) {}

    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    void closePanel();
    void showEmptyView(bool show);
    std::weak_ptr<IMMineMsgViewCtroller> weakSelf();
    std::shared_ptr<IMReCharge> recharge_;
};
