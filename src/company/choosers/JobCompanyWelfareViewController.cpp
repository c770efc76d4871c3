/*
 * Requests the welfare tags on opening and builds its controls only when the reply arrives. Which
 * tags are chosen is kept in the buttons, not in the options: listData and btnArray run in
 * parallel by index, and confirming reads them as pairs. The synchronise box needs a chosen tag
 * and a confirmed alert before it stays ticked. Confirming hands the list to the base class and
 * then closes the screen.
 */
#include "company/choosers/JobCompanyWelfareViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "company/items/JobCompanyEvent.h"
#include "foundation/Bundle.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string welfareText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

JobCompanyWelfareViewController::~JobCompanyWelfareViewController() = default;

void JobCompanyWelfareViewController::viewDidLoad() {
    JobCompanyBaseViewController::viewDidLoad();
    setTitle(welfareText("company_welfare"));
    view()->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#f6f1eb", 1));
    IMUIUtility::showLoading("");
    // A proxy set before the view loads is kept, so a caller can supply its own.
    if (!proxy) proxy = makeProxy();
    proxy->reqCompanyCommonWithCmd("getwelfare");
    JobCompanyEvent::log("tjob_qyzl_gsfl_show");
}

void JobCompanyWelfareViewController::reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool) {
    // The incoming sort flag is ignored and false is passed on. The base call has to run first,
    // because createWelfareView draws from listData and nothing in this class fills it.
    JobCompanyBaseViewController::reqCompanySuccessWithSortFlag(list, false);
    createWelfareView();
}

void JobCompanyWelfareViewController::createWelfareView() {
    const double width = ui::Screen::main().bounds().width();
    auto top = ui::make<ui::Label>(ui::Rect(15, 10, width - 30, 20));
    top->setText(welfareText("company_welfare_topalert"));
    top->setTextColor(ColorAdditions::imGrayColor());
    top->setFont(ui::Font::systemFont(15));
    view()->addSubview(top);

    btnArray.clear();
    // Three columns with margins of 15 at both sides and two gaps of 10 use up the 50. On a width
    // of 320 each button is 90 wide, and the columns start at 15, 115 and 215.
    const double w = (width - 50) / 3;
    for (size_t i = 0; i < listData.size(); ++i) {
        // The remainder picks the column and the whole-number quotient the row. Option 4 lands in
        // column 1, row 1, at y = 48 + 35 = 83; a height of 38 leaves 10 points between rows.
        const ui::Rect frame((w + 10) * static_cast<double>(i % 3) + 15, 48 * static_cast<double>(i / 3) + 35, w, 38);
        auto button = createWelfareBtnWithModelFrame(listData[i], frame);
        view()->addSubview(button);
        btnArray.push_back(button);
    }

    // The screen owns the buttons and the buttons own these handlers, so a strong capture would
    // keep the screen alive in a cycle.
    std::weak_ptr<JobCompanyWelfareViewController> weak =
        std::static_pointer_cast<JobCompanyWelfareViewController>(shared_from_this());
    checkBtn = ui::make<ui::Button>();
    // With four options the second row ends at 83 + 38 = 121 and the box starts at 83 + 48 = 131.
    checkBtn->setFrame(ui::Rect(15, 83 + 48 * static_cast<double>(listData.size() / 3), width - 15, 40));
    checkBtn->setImage(ui::Image::named("icon_check"), ui::StateNormal);
    checkBtn->setImage(ui::Image::named("icon_checked"), ui::StateSelected);
    checkBtn->setTitle(welfareText("company_welfare_synchrony"));
    checkBtn->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#99928D", 1));
    checkBtn->titleLabel().setFont(ui::Font::systemFont(15));
    checkBtn->setImageEdgeInsets(ui::EdgeInsets{0, -10, 0, 0});
    checkBtn->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->checkBtnClickHandler(); }, ui::TouchUpInside);
    view()->addSubview(checkBtn);

    doneButton = ButtonAdditions::imButtonWithYellowColor();
    doneButton->setTitle(welfareText("msg_done"));
    doneButton->setFrame(ui::Rect(15, view()->bounds().height() - 55, width - 30, 40));
    doneButton->addTarget(
        this, [weak](ui::Control&) { if (auto self = weak.lock()) self->saveButtonClickHandler(); }, ui::TouchUpInside);
    view()->addSubview(doneButton);
}

std::shared_ptr<ui::Button> JobCompanyWelfareViewController::createWelfareBtnWithModelFrame(
    const std::shared_ptr<IMSettingOptionItem>& option, const ui::Rect& frame) {
    const ui::Color green = ColorAdditions::colorWithStringColorAlpha("#66cc00", 1);
    auto button = ButtonAdditions::imButtonWithNmlColorWithHighLightedColorWithNmlFontColorWithHighLightedFontColor(
        ui::Color::whiteColor(), green, ui::Color::black(), ui::Color::whiteColor());
    // The factory call above covers the normal and highlighted looks; the selected state, which
    // marks a chosen tag, gets its background and title colour separately.
    button->setBackgroundImage(ImageAdditions::imageFromColor(green), ui::StateSelected);
    button->setTitleColor(ui::Color::whiteColor(), ui::StateSelected);
    button->setFrame(frame);
    button->layer().setBorderWidth(0.5);
    button->layer().setBorderColor(ColorAdditions::imBorderColor());
    // A null option still yields a button, with an empty title, so that positions in btnArray keep
    // matching listData.
    button->setTitle(option ? option->optionName.value_or("") : "");
    button->setSelected(option && option->isSelected);
    std::weak_ptr<JobCompanyWelfareViewController> weak =
        std::static_pointer_cast<JobCompanyWelfareViewController>(shared_from_this());
    button->addTarget(
        this,
        [weak](ui::Control& tapped) {
            if (auto self = weak.lock())
                if (auto* b = dynamic_cast<ui::Button*>(&tapped)) self->welfareBtnClicked(*b);
        },
        ui::TouchUpInside);
    return button;
}

// The option's own isSelected is left as it was; saveButtonClickHandler looks at the button
// instead.
void JobCompanyWelfareViewController::welfareBtnClicked(ui::Button& button) { button.setSelected(!button.isSelected()); }

void JobCompanyWelfareViewController::checkBtnClickHandler() {
    JobCompanyEvent::log("tjob_qyzl_gsfldan_click");
    checkBtn->setSelected(!checkBtn->isSelected());
    // Unticking needs no question; the checks below apply to ticking alone.
    if (!checkBtn->isSelected()) return;
    bool any = false;
    for (const auto& button : btnArray) any = any || button->isSelected();
    if (!any) {
        checkBtn->setSelected(false);
        IMUIUtility::showFailedHintCompletionBlock("必须选择一项福利!", nullptr);
        return;
    }
    std::weak_ptr<JobCompanyWelfareViewController> weak =
        std::static_pointer_cast<JobCompanyWelfareViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        welfareText("Confirm"), welfareText("Cancel"), welfareText("setting_company_welfare"),
        welfareText("company_welfare_alert"), [weak](int index, std::optional<std::string>) {
            auto self = weak.lock();
            if (!self) return;
            // Button 1 keeps the tick; any other answer takes it back.
            if (index == 1)
                JobCompanyEvent::log("tjob_qyzl_gsfldan_show");
            else
                self->checkBtn->setSelected(false);
        });
}

void JobCompanyWelfareViewController::saveButtonClickHandler() {
    JobCompanyEvent::log("tjob_qyzl_gsflfinish_click");
    // This refuses only a grid without buttons. A grid with no tag chosen passes and yields just
    // the flag entry.
    if (btnArray.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(welfareText("company_welfare_error"), nullptr);
        return;
    }
    JobCompanyOptions chosen;
    for (size_t i = 0; i < btnArray.size() && i < listData.size(); ++i)
        if (btnArray[i]->isSelected() && listData[i]) chosen.push_back(listData[i]);
    // The flag entry has neither id nor name and goes last, so a receiver that lists the options
    // has to skip it.
    auto sync = std::make_shared<IMSettingOptionItem>();
    sync->isSelected = checkBtn && checkBtn->isSelected() ? 1 : 0;
    chosen.push_back(sync);
    reportList(chosen);
    closePushed();
}
