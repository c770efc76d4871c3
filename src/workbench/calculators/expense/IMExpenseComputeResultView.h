#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Label;
class TableView;
}  // namespace ui

// The tax and fee result: a bar with the inputs, the rows, and the remark under them.
class IMExpenseComputeResultView : public ui::View {
public:
    static constexpr double kBarHeight = 30;
    static constexpr double kFooterHeight = 30;
    static constexpr const char* kRemark = "以上结果仅供参考";
    explicit IMExpenseComputeResultView(const ui::Rect& frame);
    std::string typeName() const override { return "IMExpenseComputeResultView"; }

    double price() const { return price_; }
    void setPrice(double price);
    double area() const { return area_; }
    void setArea(double area);
    void layoutSubviews() override;

    std::shared_ptr<ui::View> titleView;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> areaLabel;
    std::shared_ptr<ui::TableView> itemView;
    std::shared_ptr<ui::View> footerContentView;
    std::shared_ptr<ui::Label> remarkLebel;

private:
    double price_ = 0, area_ = 0;
};
