#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class IMCouponDataModel;
namespace ui {
class Label;
class View;
}  // namespace ui

// One coupon: code, expiry, usage limit, and its value in whole yuan at the right; a tick
// circle at the left shows whether it is chosen.
class IMCouponTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "coupon_cell";
    static constexpr double kTickWidth = 38;

    IMCouponTableViewCell();
    static std::shared_ptr<IMCouponTableViewCell> init();
    std::string typeName() const override { return "IMCouponTableViewCell"; }

    std::shared_ptr<ui::Label> couponCodeLabel;
    std::shared_ptr<ui::Label> couponOverdueTimeLabel;
    std::shared_ptr<ui::Label> couponLimmitLabel;
    std::shared_ptr<ui::Label> couponLimmitDescLabel;
    std::shared_ptr<ui::Label> parValueLabel;
    std::shared_ptr<ui::View> tickView;  // the tick circle
    std::weak_ptr<IMCouponDataModel> couponData;

    void setCouponData(const std::shared_ptr<IMCouponDataModel>& coupon);
    void layoutSubviews() override;
};
