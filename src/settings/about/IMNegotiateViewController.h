/*
 * Declares a screen that keeps its scroll view and label as members and builds them in loadView.
 */
#pragma once

#include "widgets/IMBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// "用户协议": the agreement's text in a scroll view.
class IMNegotiateViewController : public IMBaseViewController {
public:
    IMNegotiateViewController();
    std::string typeName() const override { return "IMNegotiateViewController"; }

    void loadView() override;
    void initData();
    void createNegotiateView();

    // Margin around the text in points; initData sets it to 10 again at each loadView, overwriting
    // an earlier change.
    int32_t space = 10;
    std::shared_ptr<ui::ScrollView> negotiateScrollView;
    std::shared_ptr<ui::Label> negotiateLabel;
};
