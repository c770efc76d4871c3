#pragma once

#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class MsgAndCall {
public:
    virtual ~MsgAndCall() = default;
    virtual void sendMsg(int64_t row) {}
    virtual void callRequire(int64_t row) {}
};

// One stored card: name, demand tag, source and time, with message and call buttons.
class IMClientListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ClientCell";
    static constexpr double kHeight = 75;

    IMClientListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMClientListCell"; }

    void setUpSubViewsWithModel(const IMDataBaseCustomerModelObject& card);
    // The card's time: the clock time when it was made today, else its date.
    static std::string handleModelTimeStamp(const OptString& timestamp);
    void layoutSubviews() override;

    std::weak_ptr<MsgAndCall> delegate;
    int64_t rowIndex = 0;

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> demandLabel;
    std::shared_ptr<ui::Label> detailLabel;
    std::shared_ptr<ui::Button> msgBtn;
    std::shared_ptr<ui::Button> callBtn;
};
