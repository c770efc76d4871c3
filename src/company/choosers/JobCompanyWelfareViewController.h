#pragma once

#include "company/items/JobCompanyBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
}

// The company welfare grid ("getwelfare"): three tag buttons a row, a synchronise check box and a
// confirm button. The result is the selected options in grid order followed by one entry that
// carries only the check box's state in isSelected.
class JobCompanyWelfareViewController : public JobCompanyBaseViewController {
public:
    ~JobCompanyWelfareViewController() override;
    std::string typeName() const override { return "JobCompanyWelfareViewController"; }

    void viewDidLoad() override;
    void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) override;
    void createWelfareView();
    std::shared_ptr<ui::Button> createWelfareBtnWithModelFrame(const std::shared_ptr<IMSettingOptionItem>& option,
                                                               const ui::Rect& frame);
    void welfareBtnClicked(ui::Button& button);
    void checkBtnClickHandler();
    void saveButtonClickHandler();

    std::vector<std::shared_ptr<ui::Button>> btnArray;
    std::shared_ptr<ui::Button> checkBtn;
    std::shared_ptr<ui::Button> doneButton;
};
