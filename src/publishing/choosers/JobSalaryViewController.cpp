/*
 * Shows salary levels on a one-column wheel and returns the one it stops at. Rows given at
 * construction are shown directly; otherwise loadData requests them and fillList builds them, and
 * both paths meet in showList. The field selectedIndex links the parts: showList sets it from the
 * starting id, the wheel updates it, and finishSelect reads it.
 */
#include "publishing/choosers/JobSalaryViewController.h"

#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {
constexpr const char* kNegotiable = "面议";

// Gives nullptr for a missing row or for userData of another type, so callers need only one check.
std::shared_ptr<IMPubSalaryLevelsDataModel> salaryLevelOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    auto level = std::any_cast<std::shared_ptr<IMPubSalaryLevelsDataModel>>(&row->userData);
    return level ? *level : nullptr;
}
}  // namespace

std::shared_ptr<JobSalaryViewController> JobSalaryViewController::initWithDataWithSelectedData(
    const Rows& data, const std::string& selectedId) {
    return std::make_shared<JobSalaryViewController>(data, selectedId);
}

// The id also goes into selectedId_, which selectedRow compares with the levels.
JobSalaryViewController::JobSalaryViewController(const Rows& data, const std::string& selectedId)
    : JobSimpleListViewController(data, selectedId), selectedId_(selectedId) {
    simpleListType = kListType;
}

void JobSalaryViewController::viewDidLoad() {
    JobSimpleListViewController::viewDidLoad();
    // The title is set before showList can run, because showList passes title() to the pop-up.
    setTitle(fd::Bundle::main().localizedString("job_salary_title"));
    if (listData.empty())
        loadData();
    else
        showList();
}

// The base version is not called here: the wheel takes the place of a list.
void JobSalaryViewController::initChildren() {
    const double width = ui::Screen::main().bounds().width();
    pickerView = ui::make<ui::PickerView>(ui::Rect(0, 0, width, kPickerHeight));
    auto self = std::static_pointer_cast<JobSalaryViewController>(shared_from_this());
    pickerView->dataSource = std::shared_ptr<ui::PickerViewDataSource>(self, static_cast<ui::PickerViewDataSource*>(this));
    pickerView->delegate = std::shared_ptr<ui::PickerViewDelegate>(self, static_cast<ui::PickerViewDelegate*>(this));
    view()->addSubview(pickerView);
}

void JobSalaryViewController::loadData() {
    JobSimpleListViewController::loadData();
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    std::weak_ptr<JobSalaryViewController> weak = std::static_pointer_cast<JobSalaryViewController>(shared_from_this());
    personalizedProxy->obtainSalaryLevelsWithRespBlock(
        [weak](const std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>>& levels, bool success) {
            if (auto self = weak.lock()) self->fillList(levels, success);
        });
}

void JobSalaryViewController::fillList(const std::vector<std::shared_ptr<IMPubSalaryLevelsDataModel>>& levels,
                                       bool success) {
    IMUIUtility::hideLoading();
    // Nothing to pick from is a failed load too: no empty wheel is shown.
    if (!success || levels.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(fd::Bundle::main().localizedString("company_error_trade_request"),
                                                   nullptr);
        return;
    }
    // Old rows are removed first, so loading again replaces the levels instead of adding them a
    // second time.
    listData.clear();
    for (const auto& level : levels) {
        // Null levels are skipped, so a row's index may be lower than the level's position in the
        // answer.
        if (!level) continue;
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = level->salstring.value_or("");
        row->userData = level;
        listData.push_back(row);
    }
    showList();
}

// The search runs on after a match, so the last one wins: for salids "3", "5", "5" and the id "5"
// the result is row 2. An empty id returns the fallback at once.
int JobSalaryViewController::selectedRow(int fallback) const {
    int row = fallback;
    if (selectedId_.empty()) return row;
    for (size_t i = 0; i < listData.size(); ++i) {
        auto level = salaryLevelOf(listData[i]);
        if (level && level->salid && *level->salid == selectedId_) row = static_cast<int>(i);
    }
    return row;
}

void JobSalaryViewController::showList() {
    // The wheel is reloaded before a row is selected, since the selection has to refer to the
    // current rows.
    pickerView->reloadAllComponents();
    // The present index serves as fallback, so it stays when no level carries the starting id.
    selectedIndex = selectedRow(selectedIndex);
    pickerView->selectRow(selectedIndex, 0, true);
    std::weak_ptr<JobSalaryViewController> weak = std::static_pointer_cast<JobSalaryViewController>(shared_from_this());
    auto finish = [weak] {
        if (auto self = weak.lock()) self->finishSelect();
    };
    if (auto popup = IMPopupView::imPopupView(*this)) {
        // Rows given at construction never pass through fillList, so the loading sign is taken
        // down here as well.
        IMUIUtility::hideLoading();
        popup->popupViewWithContentHeightTitle(kPickerHeight, title());
        popup->addFinishBtnTargetAction("完成", finish);
    } else {
        initNavigationRightTextButtonAction("完成", finish);
    }
}

// An index outside the list, or an empty row, gives an empty title instead of an invalid access.
std::optional<std::string> JobSalaryViewController::titleForRow(ui::PickerView&, int row, int) {
    if (row < 0 || row >= static_cast<int>(listData.size()) || !listData[row]) return std::string();
    return listData[row]->title;
}

void JobSalaryViewController::finishSelect() {
    auto level = selectedIndex >= 0 && selectedIndex < static_cast<int>(listData.size())
                     ? salaryLevelOf(listData[selectedIndex])
                     : nullptr;
    // Without a level under the index, as with an empty list, nothing is reported and the chooser
    // stays open.
    if (!level) return;
    // The level itself takes the unit: the caller keeps the entry it was handed.
    const std::string label = level->salstring.value_or("");
    // For example "5000-8000" becomes "5000-8000/月", while "面议" stays as it is. The row's title is
    // a separate string and keeps the text without the unit.
    if (label != kNegotiable) level->salstring = label + "/月";
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(level, simpleListType);
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
