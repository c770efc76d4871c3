#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class TableView;
}  // namespace ui

// What the compute button asks of the input screen.
class IMExpenseComputeViewDelegate {
public:
    virtual ~IMExpenseComputeViewDelegate() = default;
    virtual void computeExpenseWithTabelView(ui::TableView& table) = 0;
};

// The tax and fee calculator's input view: the rows, and the compute button under them.
class IMExpenseComputeView : public ui::View {
public:
    static constexpr double kFooterHeight = 55;
    explicit IMExpenseComputeView(const ui::Rect& frame);
    std::string typeName() const override { return "IMExpenseComputeView"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::TableView> itemView;
    std::shared_ptr<ui::Button> computeButton;
    std::shared_ptr<ui::View> footerContentView;
    std::weak_ptr<IMExpenseComputeViewDelegate> delegate;
};
