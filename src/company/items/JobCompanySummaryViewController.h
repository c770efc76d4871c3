#pragma once

#include "company/items/JobCompanyBaseViewController.h"
#include "foundation/NotificationCenter.h"
#include "ui/TextView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The introduction editor the company editor pushes: free text with a placeholder, sample
// introductions to page through ("换一个"), a confirm button. The first entry of
// `selectedListData` carries the current text in its optionName; the result is a one-entry list
// whose optionName is the text as typed. Leaving with a changed text asks whether to save.
class JobCompanySummaryViewController : public JobCompanyBaseViewController, public ui::TextViewDelegate {
public:
    ~JobCompanySummaryViewController() override;
    std::string typeName() const override { return "JobCompanySummaryViewController"; }

    static const std::array<const char*, 5>& sampleTexts();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardDidShow(const fd::Notification& note);
    void keyboardDidHide(const fd::Notification& note);
    bool shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    void randomTip();
    void saveButtonClickHandler();
    void backAction() override;

    std::shared_ptr<ui::TextView> summayView;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::View> line;
    std::shared_ptr<ui::Label> promptLable;
    std::shared_ptr<ui::Label> msgLable;
    std::shared_ptr<ui::Button> changeButton;  // "换一个"
    int32_t indexNum = 0;
    std::string tmpLableStr;

private:
    std::vector<fd::ObserverToken> keyboardTokens_;
};
