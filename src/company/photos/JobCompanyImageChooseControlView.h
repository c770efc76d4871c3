#pragma once

#include "pictures/IMImageChooseControlView.h"

#include <memory>

namespace ui {
class Label;
class View;
}  // namespace ui

// The company photo area's empty state: the company prompt, a tip line and a red dot.
class JobCompanyImageChooseControlView : public IMImageChooseControlView {
public:
    JobCompanyImageChooseControlView();
    std::string typeName() const override { return "JobCompanyImageChooseControlView"; }

    std::shared_ptr<ui::Label> imgPromptLable;
    // Made on first use.
    std::shared_ptr<ui::View> redPointView();

private:
    std::shared_ptr<ui::View> redPoint_;
};
