#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
}  // namespace ui

// Under the calculator's rows: a line along the top, the compute button and the note.
class IMMortgageVCFooterView : public ui::View {
public:
    static constexpr double kHeight = 100;
    explicit IMMortgageVCFooterView(double width);
    std::string typeName() const override { return "IMMortgageVCFooterView"; }

    std::shared_ptr<ui::Button> computeBtn;
    std::shared_ptr<ui::Label> alertLab;
};
