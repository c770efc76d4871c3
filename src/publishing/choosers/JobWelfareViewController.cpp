/*
 * Runs a multiple-choice list of welfare tags from first load to reported answer. Rows given at
 * construction are ticked in viewDidLoad, while an empty list goes through loadData and fillList;
 * both paths end in showList, which sizes the pop-up and sets the finish button. Ticks live in the
 * rows' isSelected, which taps flip and finishSelect reads to build the answer. The ids given at
 * construction only set the first ticks and are not updated by taps.
 */
#include "publishing/choosers/JobWelfareViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <cctype>
#include <cstdlib>

namespace {
constexpr const char* kWelfareCell = "JobMutableSelectCell";

// The pointer form of any_cast gives null instead of throwing when userData holds another type, so
// such rows are skipped by the callers.
std::shared_ptr<IMPubWelfareDataModel> welfareTagOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    auto tag = std::any_cast<std::shared_ptr<IMPubWelfareDataModel>>(&row->userData);
    return tag ? *tag : nullptr;
}
}  // namespace

std::vector<std::string> JobWelfareViewController::selectedIdsOf(const std::string& joined) {
    std::vector<std::string> ids;
    size_t start = 0;
    for (size_t bar = joined.find('|'); bar != std::string::npos; bar = joined.find('|', start)) {
        ids.push_back(joined.substr(start, bar - start));
        start = bar + 1;
    }
    // The rest after the last bar is added even when empty: "3|12" gives "3" and "12", and "3|"
    // gives "3" and an empty id, which sameWelfareId then matches to nothing.
    ids.push_back(joined.substr(start));
    return ids;
}

std::shared_ptr<JobWelfareViewController> JobWelfareViewController::initWithDataWithSelectedData(
    const Rows& data, const std::vector<std::string>& selectedIds) {
    return std::make_shared<JobWelfareViewController>(data, selectedIds);
}

JobWelfareViewController::JobWelfareViewController(const Rows& data, const std::vector<std::string>& selectedIds)
    : JobSimpleListViewController(data, selectedIds), selectedIds_(selectedIds) {
    simpleListType = kListType;
    setCellIndentifier(kWelfareCell);
}

bool JobWelfareViewController::sameWelfareId(const std::string& text, int64_t welfareid) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // strtoll returns 0 for text without digits, so without this check an empty id would tick a
    // tag whose id is 0.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    // Reading stops at the first character that is not a digit, so " 12x" names 12.
    return std::strtoll(text.c_str() + start, nullptr, 10) == welfareid;
}

void JobWelfareViewController::viewDidLoad() {
    JobSimpleListViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("job_welfare_title"));
    if (listData.empty()) {
        loadData();
        return;
    }
    // Ticks are only added here, so a row that arrives already selected stays selected even when
    // its id is not among the given ones.
    for (const auto& row : listData) {
        auto tag = welfareTagOf(row);
        if (!tag || !tag->welfareid) continue;
        for (const auto& id : selectedIds_)
            if (sameWelfareId(id, *tag->welfareid)) row->isSelected = true;
    }
    showList();
}

void JobWelfareViewController::loadData() {
    JobSimpleListViewController::loadData();
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    // The answer may come after the chooser is gone; the weak reference then lets it pass without
    // effect.
    std::weak_ptr<JobWelfareViewController> weak =
        std::static_pointer_cast<JobWelfareViewController>(shared_from_this());
    personalizedProxy->obtainWelfareWithRespBlock(
        [weak](const std::vector<std::shared_ptr<IMPubWelfareDataModel>>& tags, bool success) {
            if (auto self = weak.lock()) self->fillList(tags, success);
        });
}

void JobWelfareViewController::fillList(const std::vector<std::shared_ptr<IMPubWelfareDataModel>>& tags,
                                        bool success) {
    IMUIUtility::hideLoading();
    // Nothing to pick from is a failed load too: no empty sheet is shown.
    if (!success || tags.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(
            fd::Bundle::main().localizedString("company_error_welfare_request"), nullptr);
        return;
    }
    // The rows are built anew from the answer, with ticks taken from the ids given at
    // construction.
    listData.clear();
    for (const auto& tag : tags) {
        if (!tag) continue;
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = tag->welfarestring.value_or("");
        row->userData = tag;
        // A tag without an id is still listed and can be ticked by hand, but it never starts
        // ticked.
        if (tag->welfareid)
            for (const auto& id : selectedIds_)
                if (sameWelfareId(id, *tag->welfareid)) row->isSelected = true;
        listData.push_back(row);
    }
    showList();
}

void JobWelfareViewController::showList() {
    // Call this only once listData is final, because the pop-up's height is worked out from the
    // row count here.
    listView->reloadData();
    std::weak_ptr<JobWelfareViewController> weak =
        std::static_pointer_cast<JobWelfareViewController>(shared_from_this());
    auto finish = [weak] {
        if (auto self = weak.lock()) self->finishSelect();
    };
    if (auto popup = IMPopupView::imPopupView(*this)) {
        IMUIUtility::hideLoading();
        popup->popupViewWithContentHeightTitle(static_cast<double>(listData.size()) * cellHeight(),
                                               fd::Bundle::main().localizedString("job_quick_welfare_title"));
        popup->addFinishBtnTargetAction("完成", finish);
    } else {
        // Without a pop-up around the chooser, the same finish action goes to the navigation bar's
        // right button.
        IMUIUtility::hideLoading();
        initNavigationRightTextButtonAction("完成", finish);
    }
}

void JobWelfareViewController::tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                                                 ui::TableViewCell* cell) {
    item->isSelected = !item->isSelected;
    if (cell) cell->setNeedsLayout();
}

void JobWelfareViewController::finishSelect() {
    std::vector<std::shared_ptr<IMPubWelfareDataModel>> chosen;
    for (const auto& row : listData)
        if (row && row->isSelected)
            if (auto tag = welfareTagOf(row)) chosen.push_back(tag);
    // The receiver must cast the std::any to exactly this vector type. It is told before the
    // chooser closes, and an empty vector is reported too, so the receiver can clear its choice.
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(chosen, simpleListType);
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
