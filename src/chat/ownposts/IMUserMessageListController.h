#pragma once

#include "chat/ownposts/IMUserMessageListControllerDelegate.h"
#include "posting/customers/IMUserMessageTableCell.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "posting/notes/IMUserNoteModel.h"
#include "ui/TableView.h"
#include "widgets/picker/IMPickerView.h"
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMRadioButtonGroup;
class IMWarnMsgView;

// The user's own posts (states 1, 3, 11 and 12, one page of 20) with a check box per row, for
// sending one into a conversation: the checked post may get an agency-fee discount, and "发送"
// hands it and the discount to the delegate and closes the list. Opened in a navigation
// controller, presented modally.
class IMUserMessageListController : public IMBasePullToRefreshViewController,
                                    public ui::TableViewDataSource,
                                    public IMUserMessageTableCellDelegate,
                                    public IMPickerViewDelegate {
public:
    static constexpr const char* kStates = "1,3,11,12";
    static constexpr const char* kPageSize = "20";
    static constexpr const char* kCellIdentifier = "MineMsgCellIdentifiter";
    static constexpr const char* kLoadingText = "正在更新信息...";
    static constexpr const char* kEmptyText = "抱歉！没有找到您已发布的信息，建议您发布信息哦~";
    static constexpr const char* kNoDiscountTitle = "中介费折扣";
    static constexpr double kRowHeight = 60;

    std::string typeName() const override { return "IMUserMessageListController"; }

    // The discount picker's rows, in order, and for a row index the value handed on (none for
    // -1) and the title its post's row shows ("中介费折扣" for -1).
    static const std::vector<std::string>& discountRows();
    static std::optional<std::string> discountValue(int index);
    static std::string discountTitle(int index);

    std::weak_ptr<IMUserMessageListControllerDelegate> delegate;
    std::shared_ptr<ui::TableView> mainTab;
    const std::shared_ptr<IMNormalNoteListProxy>& noteProxy() const { return noteProxy_; }
    std::vector<std::shared_ptr<IMUserNoteModel>> dataArr;
    std::shared_ptr<IMRadioButtonGroup> checkGroup;
    int selectedIndex = -1;                   // the row of the checked post
    std::shared_ptr<IMWarnMsgView> warnView;  // the empty-list banner
    // The checked post's discount index; -1 without one.
    int currDiscount() const;

    void viewDidLoad() override;
    void getNormalUserNoteList(const std::string& cateId);
    void getNormalUserNoteList() { getNormalUserNoteList(""); }
    void requestRetryWithUserData(const fd::Value& userData) override;
    void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) override;
    void clickRightButton() override;  // "发送"
    void leftBtnAction();               // "取消"

    // Rows
    bool respondsToSelectedChange() const override { return true; }
    void userMessageCellSelectedChange(IMCheckBox& checkBox) override;
    bool respondsToDiscount() const override { return true; }
    void userMessageCellDiscount(IMUserMessageTableCell& cell) override;
    void IMPickerViewSelect(IMPickerView& picker, int row) override;

    // Table
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(dataArr.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<IMUserMessageListController> self();
    void setSendEnabled(bool enabled);
    void buildTable();
    void reloadList();

    std::shared_ptr<IMNormalNoteListProxy> noteProxy_;
    bool sendEnabled_ = false;
};
