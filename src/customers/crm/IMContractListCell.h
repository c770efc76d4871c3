#pragma once

#include "customers/contacts/IMCRMListData.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The name label, demand tag and detail label that both customer rows share.
struct IMCRMRowLabels {
    static void build(ui::TableViewCell& cell, std::shared_ptr<ui::Label>& name, std::shared_ptr<ui::Label>& demand,
                      std::shared_ptr<ui::Label>& detail);
    // The tag as wide as its text + 10.
    static void setDemand(ui::Label& tag, const std::string& text);
};

class ContractCellRightBtnClickPro {
public:
    virtual ~ContractCellRightBtnClickPro() = default;
    virtual void addPeopleFromCellWithNamePhone(const std::string& name, const std::string& phone) {}
    virtual void checkPeopleInfoWithNamePhone(const std::string& name, const std::string& phone) {}
};

// One contact row: the name alone, or, when the number belongs to a stored card, that card's
// demand tag, name and time, with the button that opens the card instead of adding one.
class IMContractListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ContractCell";
    static constexpr double kPlainHeight = 45, kMarkedHeight = 75;
    static constexpr const char* kMarkedSource = "从通讯录导入名片";

    IMContractListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMContractListCell"; }

    // Lays the row out for `rowIndex`: marked when `infos` has the row, else plain with its name.
    void reSetSubViewsWithDic(const std::map<size_t, IMCRMCardInfo>& infos, const std::vector<std::string>& names);
    void clickRightBtn();
    void layoutSubviews() override;

    std::weak_ptr<ContractCellRightBtnClickPro> delegate;
    std::string name;
    std::string phoneNum;
    std::string rowIndex;

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> demandLabel;
    std::shared_ptr<ui::Label> detailLabel;
    std::shared_ptr<ui::Button> rightBtn;
};
