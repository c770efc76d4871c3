#pragma once

#include "hub/JobMsgItemModel.h"
#include "hub/JobMsgTableViewCell.h"

#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <functional>
#include <memory>
#include <string>

// The recruiting message tab: one list of the rows the hub gathers, newest first, with the
// red dot on the tab while any row has unread items.
class JobMsgViewController : public IMBaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public JobMsgTableViewCellDelegate {
public:
    static constexpr int kDotTag = 1001;
    static constexpr const char* kCellIdentify = "JobMsgTableViewCell";
    static constexpr int64_t kPublishFromType = 10001;

    static std::shared_ptr<JobMsgViewController> create();
    // Rows naming a cell class (cellClassName) get a cell of that class, made by its factory
    // under the name as reuse identifier; a name without a factory gets the message row cell.
    using CellFactory = std::function<std::shared_ptr<JobMsgTableViewCell>(const std::string& reuseIdentifier)>;
    static void registerCellClass(const std::string& name, CellFactory factory);
    std::string typeName() const override { return "JobMsgViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // For the hub.
    void reloadData(const JobMsgRows& rows);
    void addListDataWithArray(const JobMsgRows& rows);
    bool updateListDataWithIndex(int64_t index, bool isMove);
    void deleteLisDataWithIndex(int64_t index);
    // Removes the row where the list holds it; nothing when it does not.
    void deleteListData(const JobMsgRow& row);

    void deleteDataWithModel(const JobMsgRow& row);
    void refreshBadge(bool recount);
    void clickRightBtn();
    // A hidden button as the left bar item (after an existing one), so the title stays centred.
    void addEmptyButtonOnRoot();
    // The rating prompt, on a busy day in the invite tab (at most once a day, five times in all).
    void showCommentAlertIfDue();
    void alertViewClickedButtonAtIndex(int index);
    void saveShowTime();
    void longPressAction(const JobMsgRow& row) override;
    ui::View* badgeDot() const;

    std::shared_ptr<ui::TableView> listView;
    JobMsgRows listData;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 75; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                             ui::IndexPath path) override;

protected:
    JobMsgViewController() = default;
};
