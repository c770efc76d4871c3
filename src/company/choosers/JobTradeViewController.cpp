/*
 * Loads the trades when the screen opens, turns them into rows and hands back the tapped one.
 * Control runs from viewDidLoad through loadData to the proxy, whose reply fillList turns into
 * listData. The same screen works inside a pop-up or on a navigation stack, and both fillList and
 * the tap handler look for the pop-up first.
 */
#include "company/choosers/JobTradeViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

std::shared_ptr<JobTradeViewController> JobTradeViewController::initWithDataWithSelectedData(
    const Rows& data, const std::vector<std::string>& selectedIds) {
    return std::make_shared<JobTradeViewController>(data, selectedIds);
}

JobTradeViewController::JobTradeViewController(const Rows& data, const std::vector<std::string>& selectedIds)
    : JobSimpleListViewController(data, selectedIds), selectedIds_(selectedIds) {
    simpleListType = kListType;
}

void JobTradeViewController::viewDidLoad() {
    JobSimpleListViewController::viewDidLoad();
    loadData();
}

void JobTradeViewController::loadData() {
    JobSimpleListViewController::loadData();
    setCellIndentifier("JobSingleSelectCell");
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    IMUIUtility::showLoading("");
    std::weak_ptr<JobTradeViewController> weak =
        std::static_pointer_cast<JobTradeViewController>(shared_from_this());
    // The reply may come after the screen has gone, so the callback holds it weakly and then does
    // nothing.
    personalizedProxy->obtainTradeWithRespBlock(
        [weak](const std::vector<std::shared_ptr<JobBaseKeyValueModel>>& trades, bool success) {
            if (auto self = weak.lock()) self->fillList(trades, success);
        });
}

void JobTradeViewController::fillList(const std::vector<std::shared_ptr<JobBaseKeyValueModel>>& trades,
                                      bool success) {
    IMUIUtility::hideLoading();
    // A failed request and an empty list are treated alike: the user gets a hint and the rows stay
    // as they were.
    if (!success || trades.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(
            fd::Bundle::main().localizedString("company_error_type_request"), nullptr);
        return;
    }
    listData.clear();
    for (const auto& trade : trades) {
        if (!trade) continue;
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = trade->name.value_or("");
        // The receiver must any_cast to exactly std::shared_ptr<JobBaseKeyValueModel>; a cast to
        // another type finds nothing.
        row->userData = trade;
        // Only the first handed id counts.
        row->isSelected = !selectedIds_.empty() && trade->id && *trade->id == selectedIds_.front();
        listData.push_back(row);
    }
    listView->reloadData();
    // The pop-up's height depends on the number of rows, so it can be set only once the reply is
    // in.
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->popupViewWithContentHeightTitle(static_cast<double>(listData.size()) * cellHeight(),
                                               fd::Bundle::main().localizedString("company_type"));
}

void JobTradeViewController::tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                                               ui::TableViewCell*) {
    // The delegate hears of the choice before the screen starts to close; if it has gone, the
    // screen still closes.
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(Rows{item}, simpleListType);
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
