#pragma once

#include "ui/Button.h"

#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;
class JobNumberTip;

// Told which action bar button was pressed, with the bar's record.
class JobPositionManagemengtDelegate {
public:
    virtual ~JobPositionManagemengtDelegate() = default;
    virtual void menuClickCallBackActionTitle(const std::shared_ptr<IMBaseObjectModel>& item,
                                              const std::string& title) = 0;
};

// The bar of actions under a position row ("简历", "刷新", "修改", "关闭" for an ordinary
// position; the fast-hire titles for a fast-hire one). The record's state switches the buttons
// on and off; the bar only reports which was pressed.
class JobPositionManagementView : public ui::View {
public:
    static constexpr int kButtonTagBase = 1000;
    static constexpr double kHeight = 40;

    // With no titles the bar is empty.
    static std::shared_ptr<JobPositionManagementView> initWithItemArray(const std::vector<std::string>& titles);
    JobPositionManagementView() = default;
    std::string typeName() const override { return "JobPositionManagementView"; }

    std::weak_ptr<JobPositionManagemengtDelegate> delegate;
    std::shared_ptr<IMBaseObjectModel> itemData;  // a JobPositionDataModel or a JobFastPositionDataModel
    std::shared_ptr<JobNumberTip> numberTip;
    std::shared_ptr<ui::Button> editTipView;
    std::shared_ptr<ui::Label> candidateBadge;  // the fast-hire "候选人" count
    std::vector<std::string> itemArray;

    void setItemData(std::shared_ptr<IMBaseObjectModel> item) { itemData = std::move(item); }
    void setDelegate(std::weak_ptr<JobPositionManagemengtDelegate> d) { delegate = std::move(d); }
    // Applies the record's state to the buttons; a record of neither kind changes nothing.
    void updateView();
    void buttonClick(const ui::Button& button);
    // The button with this title, or null.
    ui::Button* buttonTitled(const std::string& title);

private:
    void initView();
    void setButtonOff(ui::Button& button);
    void updatePosition();
    void updateFastPosition();
};
