/*
 * Declares the system notice list and its cell. The screen is its table's data source and delegate
 * as well as the delegate of the notice page it opens, and all three roles work on the same
 * systemMsgArr. Storage is the source of that array, so changes go to the data manager first and
 * are then read back.
 */
#pragma once

#include "messages/system/IMSystemWebViewController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/IMBaseViewController.h"

#include "foundation/ObserverToken.h"

#include <memory>
#include <vector>

class IMDataSystemMsgModelObject;
class IMPrivateDatabaseManageObject;
class IMWarnMsgView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A stored system notice as a 60-point row: kind, title, date, unread mark and arrow.
class IMSysMsgTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "IMSysMsgTableViewCell";
    IMSysMsgTableViewCell();
    std::string typeName() const override { return "IMSysMsgTableViewCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> msgTypeLab, msgTitleLab, sendTimeLab;
    std::shared_ptr<ui::ImageView> arrowImgView, noReadImg;
};

// The stored system notices, newest first: a tap marks one read and opens its page; a swipe
// or the edit mode deletes.
class IMSystemMsgViewController : public IMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public IMSystemWebVCDelegate {
public:
    using Rows = std::vector<std::shared_ptr<IMDataSystemMsgModelObject>>;

    std::string typeName() const override { return "IMSystemMsgViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    void notifyPushSysMsgAction();
    void reloadTableView();
    void editBUttonOnClicked();
    static std::string returnDataStrWithDouble(double time);
    // Serves the table's delete and is also the operation the notice page can call on its
    // delegate.
    void deleteMsgFromLibWithModel(const std::shared_ptr<IMDataSystemMsgModelObject>& row) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(systemMsgArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath) override;
    // The cell's fixed frames end at 52 (title at 30, 22 high), so they fit.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 60; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    std::shared_ptr<ui::TableView> tableView;
    // Refilled by each readRows, so a row index must not be kept across a reload.
    Rows systemMsgArr;
    // Null until viewDidLoad; reading and deleting check for that.
    std::shared_ptr<IMPrivateDatabaseManageObject> dataManageObj;
    std::shared_ptr<IMWarnMsgView> warnMsgView;
    // Set together with the table's editing state; while true the unread dots are hidden.
    bool isEdit = false;

private:
    void readRows();
    void showOrHideWarning();
    // Holds the "notification_systemmsg" subscription made in viewDidLoad.
    fd::ObserverToken pushToken_;
};
