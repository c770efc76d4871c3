/*
 * Lets the user pick one entry from a list handed in at creation and gives it back through a weak
 * delegate. The factory only stores its inputs; the wheel is built when the view loads. Moving the
 * wheel just updates `selectedIndex`, which `finishSelect` reads when the button is pressed.
 * Whether the screen sits in a pop-up decides both where the button goes and how the screen
 * closes.
 */
#include "publishing/fasthire/JobInterViewCountChooseViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

std::shared_ptr<JobInterViewCountChooseViewController>
JobInterViewCountChooseViewController::initWithDataWithSelectedDataTitle(Items data, std::optional<std::string> selected,
                                                                         std::string title) {
    auto chooser = std::make_shared<JobInterViewCountChooseViewController>();
    chooser->listData = std::move(data);
    chooser->selectedData = std::move(selected);
    chooser->viewTitle = std::move(title);
    return chooser;
}

void JobInterViewCountChooseViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(viewTitle);
    const double width = ui::Screen::main().bounds().width();
    // A view that has no height yet would give a flat wheel, so 216 points stand in.
    const double height = view()->bounds().height() > 0 ? view()->bounds().height() : kPickerHeight;
    pickerView = ui::make<ui::PickerView>(ui::Rect(0, 0, width, height));
    auto self = std::static_pointer_cast<JobInterViewCountChooseViewController>(shared_from_this());
    // Shares ownership with `self` but points at the data source base, so no second owner count
    // arises for this object.
    pickerView->dataSource = std::shared_ptr<ui::PickerViewDataSource>(self, static_cast<ui::PickerViewDataSource*>(this));
    pickerView->delegate = std::shared_ptr<ui::PickerViewDelegate>(self, static_cast<ui::PickerViewDelegate*>(this));
    view()->addSubview(pickerView);

    if (listData.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(fd::Bundle::main().localizedString("company_error_trade_request"),
                                                   nullptr);
        // The pop-up is never shown: let go of it, so the two do not keep each other.
        if (IMPopupView::imPopupView(*this)) IMPopupView::setImPopupView(*this, nullptr);
        return;
    }
    if (selectedData) {
        // `selectedData` holds a value here, so an entry without a `salid` cannot match.
        for (size_t i = 0; i < listData.size(); ++i)
            if (listData[i] && listData[i]->salid == selectedData) selectedIndex = static_cast<int64_t>(i);
    }
    // Rows are loaded before one is selected, so that the selected row exists in the wheel.
    pickerView->reloadAllComponents();
    pickerView->selectRow(static_cast<int>(selectedIndex), 0, true);

    // The button's callback may outlive the chooser, so it must not own it.
    std::weak_ptr<JobInterViewCountChooseViewController> weak = self;
    auto finish = [weak] {
        if (auto chooser = weak.lock()) chooser->finishSelect();
    };
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->popupViewWithContentHeightTitle(kPickerHeight, viewTitle);
        popup->addFinishBtnTargetAction("完成", finish);
    } else {
        initNavigationRightTextButtonAction("完成", finish);
    }
}

std::optional<std::string> JobInterViewCountChooseViewController::titleForRow(ui::PickerView&, int row, int) {
    // A bad row or a null entry gives an empty title instead of a read past the end.
    if (row < 0 || row >= static_cast<int>(listData.size()) || !listData[row]) return std::string();
    return listData[row]->salstring.value_or("");
}

void JobInterViewCountChooseViewController::didSelectRow(ui::PickerView&, int row, int) { selectedIndex = row; }

void JobInterViewCountChooseViewController::finishSelect() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int64_t>(listData.size())) return;
    auto item = listData[static_cast<size_t>(selectedIndex)];
    // The receiver gets the value before the screen closes.
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(item, kListType);
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
