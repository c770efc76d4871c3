/*
 * Shows a list of company industries from which several can be ticked. viewDidLoad builds the list
 * and the button and sends the request; the reply arrives in reqCompanySuccessWithSortFlag, which
 * reloads the rows and, inside a popup, fits the popup to them. Taps flip isSelected on the
 * options themselves and keep selectedNum in step. Both finish buttons lead to
 * saveButtonClickHandler, which reports the ticked options and closes the chooser.
 */
#include "company/choosers/JobCompanyTradeViewController.h"

#include "company/SettingCellIdentifier.h"
#include "base/screen/ButtonAdditions.h"
#include "company/items/JobCompanyEvent.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "settings/options/IMSettingOptionItem.h"
#include "ui/Button.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobMutableSelectCell.h"

namespace {

std::string tradeText(const char* key) { return fd::Bundle::main().localizedString(key); }

// The row is a snapshot of the option, so a cell has to be given a new one after the selection
// changes.
std::shared_ptr<JobSimpleListCellModel> rowOf(const IMSettingOptionItem& option) {
    auto row = std::make_shared<JobSimpleListCellModel>();
    row->title = option.optionName.value_or("");
    row->isSelected = option.isSelected;
    return row;
}
}  // namespace

JobCompanyTradeViewController::~JobCompanyTradeViewController() { FD_LOG("%s", ""); }

void JobCompanyTradeViewController::viewDidLoad() {
    JobCompanyBaseViewController::viewDidLoad();
    setTitle(tradeText("company_trade"));
    const ui::Rect bounds = view()->bounds();
    // The list ends 134 above the bottom and the button starts at 119 and is 40 high, which leaves
    // 15 between the list and the button.
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64 - 70),
                                       ui::TableViewStyle::Plain);
    listView->setBackgroundColor(ui::Color::whiteColor());
    listView->setTableFooterView(ui::make<ui::View>());
    auto self = std::static_pointer_cast<JobCompanyTradeViewController>(shared_from_this());
    // The pointer shares ownership with self but points at the data source part of the object; the
    // delegate below is built the same way.
    listView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    listView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(listView);

    saveButton = ButtonAdditions::imButtonWithYellowColor();
    saveButton->setTitle(tradeText("msg_done"));
    saveButton->setFrame(ui::Rect((bounds.width() - 290) / 2, bounds.height() - 64 - 55, 290, 40));
    // The screen owns the button and the button owns this handler, so a strong capture would keep
    // the screen alive.
    std::weak_ptr<JobCompanyTradeViewController> weak = self;
    saveButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->saveButtonClickHandler(); }, ui::TouchUpInside);
    view()->addSubview(saveButton);

    IMUIUtility::showLoading("");
    // A proxy that was set beforehand is kept; one is made only when there is none.
    if (!companyProxy) companyProxy = makeProxy();
    companyProxy->reqCompanyCommonWithCmd("getcompanyindustry");
    JobCompanyEvent::log("tjob_qyzl_gshy_show");
}

void JobCompanyTradeViewController::reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool) {
    // Passes true whatever flag came in. The base class goes first, since the reload and the
    // popup's height both rely on listData.
    JobCompanyBaseViewController::reqCompanySuccessWithSortFlag(list, true);
    listView->reloadData();
    // Applies only when the chooser is shown in a popup, whose finish button then does the same as
    // saveButton.
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->popupViewWithContentHeightTitle(static_cast<double>(listData.size()) * kRowHeight, title());
        std::weak_ptr<JobCompanyTradeViewController> weak =
            std::static_pointer_cast<JobCompanyTradeViewController>(shared_from_this());
        popup->addFinishBtnTargetAction("完成", [weak] {
            if (auto self = weak.lock()) self->saveButtonClickHandler();
        });
    }
}

int JobCompanyTradeViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(listData.size());
}

std::shared_ptr<ui::TableViewCell> JobCompanyTradeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobMutableSelectCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<JobMutableSelectCell>(kCellIdentifier);
    if (const auto& option = listData.at(static_cast<size_t>(path.row))) cell->setCellData(rowOf(*option));
    return cell;
}

void JobCompanyTradeViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Comes before the checks, so the highlight goes even when the tap is refused.
    table.deselectRowAtIndexPath(path, true);
    // A negative row turns into a huge size_t and fails the first test, so the index after it
    // stays in range.
    if (static_cast<size_t>(path.row) >= listData.size() || !listData[path.row]) return;
    auto& option = *listData[path.row];
    // Clearing is handled before the limit, so with kMaxTrades ticked a chosen row can still be
    // unticked. selectedNum has to change with each flip, because the limit is tested against it
    // and the options aren't counted again.
    if (option.isSelected) {
        option.isSelected = 0;
        --selectedNum;
    } else if (selectedNum >= kMaxTrades) {
        IMUIUtility::showFailedHintCompletionBlock(tradeText("company_trade_msg"), nullptr);
        return;
    } else {
        option.isSelected = 1;
        ++selectedNum;
    }
    // Redraws just the tapped row, and only if the table returns a cell for it; the option already
    // holds the new state for the next time the row is built.
    if (auto* cell = dynamic_cast<JobMutableSelectCell*>(table.cellForRowAtIndexPath(path)))
        cell->setCellData(rowOf(option));
}

void JobCompanyTradeViewController::saveButtonClickHandler() {
    JobCompanyEvent::log("tjob_qyzl_gshyfinish_click");
    JobCompanyOptions chosen;
    // Collects in list order, not in the order of the taps, and takes what copyIdName returns
    // rather than the listed option. Null entries are skipped.
    for (const auto& option : listData)
        if (option && option->isSelected) chosen.push_back(option->copyIdName());
    // With nothing ticked the chooser shows a message and stays open, and nothing is reported.
    if (chosen.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(tradeText("company_trade_error"), nullptr);
        return;
    }
    // The choice is reported before the chooser closes.
    reportList(chosen);
    closeChooser();
}
