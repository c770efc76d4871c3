/*
 * Loads one recruiting dictionary, chosen by a numeric type, and offers it as a single-choice
 * list. Setting the type builds the table and starts the request; the typed answers meet in one
 * handler that stores the entries and sizes the pop-up. A tapped row goes to the delegate and
 * closes the pop-up. Rows read their models by key, so one set of row methods serves four model
 * classes. The selected id must be in place before the rows are drawn, and the screen must already
 * be owned by a shared_ptr when the type is set.
 */
#include "posting/screens/IMPubChooseSimpleListViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

namespace {

fd::Value entryValueOf(const std::shared_ptr<IMBaseObjectModel>& entry, const char* key) {
    return entry ? entry->valueForKey(key) : fd::Value();
}

// A null value becomes empty text here instead of going through description, so a missing field
// shows as a blank row title.
std::string entryTextOf(const std::shared_ptr<IMBaseObjectModel>& entry, const char* key) {
    fd::Value value = entryValueOf(entry, key);
    return value.is_null() ? "" : ValueReading::description(value);
}

// Adapts a typed dictionary answer to the common handler. A vector of derived shared_ptrs does not
// convert to a vector of base ones, so the list is rebuilt from its iterators; the pointers are
// copied, the models are shared.
template <class Model>
IMPubPersonalizedProxy::ListBlock<Model> answerTo(std::weak_ptr<IMPubChooseSimpleListViewController> weak) {
    // The callback holds the screen weakly: a pending request does not keep it alive, and an
    // answer that arrives later is dropped.
    return [weak](const std::vector<std::shared_ptr<Model>>& list, bool ok) {
        if (auto self = weak.lock())
            self->updateListDataWithSucceed(std::vector<std::shared_ptr<IMBaseObjectModel>>(list.begin(), list.end()), ok);
    };
}

// Age (207) has no case of its own and takes the default, as does any unlisted type. Keep the
// cases in step with textKey, or a row would show one field and report the id of another.
const char* idKey(int64_t type) {
    switch (type) {
    case 201: return "salid";
    case 205: return "experid";
    case 206: return "eduid";
    default: return "ageid";
    }
}

const char* textKey(int64_t type) {
    switch (type) {
    case 201: return "salstring";
    case 205: return "expername";
    case 206: return "eduname";
    default: return "agestring";
    }
}

}  // namespace

// The row height is measured on a throwaway cell, so table rows and the computed pop-up height use
// the same number.
std::shared_ptr<IMPubChooseSimpleListViewController> IMPubChooseSimpleListViewController::initWithData(
    const std::string& selectedId) {
    auto screen = std::make_shared<IMPubChooseSimpleListViewController>();
    screen->selectedId = selectedId;
    screen->cellHeight = std::make_shared<JobBaseSelectCell>("")->cellHeight();
    return screen;
}

// Entry point after initWithData. The type is stored first because getTableData switches on it,
// and shared_from_this throws if no shared_ptr owns the screen yet.
void IMPubChooseSimpleListViewController::setSimpleListType(int64_t type) {
    simpleListType = type;
    ui::Rect screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    tableView->setTableFooterView(ui::make<ui::View>());
    auto self = std::static_pointer_cast<IMPubChooseSimpleListViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    getTableData();
}

// The loading view goes up before the request, so each path out of here has to take it down: the
// four known types do so in updateListDataWithSucceed, the default case does it directly.
void IMPubChooseSimpleListViewController::getTableData() {
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    IMUIUtility::showLoading("");
    std::weak_ptr<IMPubChooseSimpleListViewController> weak =
        std::static_pointer_cast<IMPubChooseSimpleListViewController>(shared_from_this());
    switch (simpleListType) {
    case 201:
        // Stored before the request goes out, because the answer handler passes this title on to
        // the pop-up.
        listTitle_ = "薪资水平";
        personalizedProxy->obtainSalaryLevelsWithRespBlock(answerTo<IMPubSalaryLevelsDataModel>(weak));
        break;
    case 205:
        listTitle_ = "工作年限";
        personalizedProxy->obtainExperienceWithRespBlock(answerTo<IMPubExperienceDataModel>(weak));
        break;
    case 206:
        listTitle_ = "学历要求";
        personalizedProxy->obtainEducationWithRespBlock(answerTo<IMPubEducationDataModel>(weak));
        break;
    case 207:
        listTitle_ = "年龄要求";
        personalizedProxy->obtainAgeWithRespBlock(answerTo<IMPubAgeDataModel>(weak));
        break;
    // An unlisted type, such as the initial 0, sends no request and returns before the screen
    // title is touched.
    default: IMUIUtility::hideLoading(); return;
    }
    setTitle(listTitle_);
}

void IMPubChooseSimpleListViewController::updateListDataWithSucceed(
    const std::vector<std::shared_ptr<IMBaseObjectModel>>& list, bool ok) {
    // The loading view goes on every outcome; a failed or empty load says so.
    IMUIUtility::hideLoading();
    // Leaves before dataArray is assigned, so a failed or empty load keeps the earlier entries and
    // does not resize the pop-up.
    if (!ok || list.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(ok ? "暂无可选项" : "网络不给力，请重试", nullptr);
        return;
    }
    // The entries must be in place before reloadData, since the row count and the cells are read
    // from dataArray.
    dataArray = list;
    tableView->reloadData();
    // Height is rows times row height: 6 entries at 44 ask for 264. Without an enclosing pop-up
    // only the table is refreshed.
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->popupViewWithContentHeightTitle(static_cast<double>(dataArray.size()) * cellHeight, listTitle_);
}

std::string IMPubChooseSimpleListViewController::rowText(const std::shared_ptr<IMBaseObjectModel>& entry) const {
    return entryTextOf(entry, textKey(simpleListType));
}

// Salary ids are passed on as text; the other types go through an integer, so a null id is
// reported as "0" and not as an empty string.
std::string IMPubChooseSimpleListViewController::reportedId(const std::shared_ptr<IMBaseObjectModel>& entry) const {
    if (simpleListType == 201) return entryTextOf(entry, "salid");
    fd::Value id = entryValueOf(entry, idKey(simpleListType));
    return std::to_string(id.is_null() ? 0 : ValueReading::longLongValue(id));
}

// Salary is reported per month, so "5000-8000" becomes "5000-8000/月", while "面议" (negotiable)
// stays as it is. The row itself shows the text without the suffix.
std::string IMPubChooseSimpleListViewController::reportedText(const std::shared_ptr<IMBaseObjectModel>& entry) const {
    std::string text = rowText(entry);
    if (simpleListType == 201 && text != "面议") return text + "/月";
    return text;
}

// Follows the same split as reportedId: salary ids are compared as text, the others as numbers.
bool IMPubChooseSimpleListViewController::isCurrent(const std::shared_ptr<IMBaseObjectModel>& entry) const {
    if (simpleListType == 201) return entryTextOf(entry, "salid") == selectedId;
    fd::Value id = entryValueOf(entry, idKey(simpleListType));
    // Tested before parsing, so that an empty selection is not read as a number that could tick
    // the entry with that id.
    if (selectedId.empty() || id.is_null()) return false;
    return ValueReading::longLongValue(id) == ValueReading::textLongLongValue(selectedId);
}

std::shared_ptr<ui::TableViewCell> IMPubChooseSimpleListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                              ui::IndexPath path) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
    // another class; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<JobBaseSelectCell>(table.dequeueReusableCellWithIdentifier(cellIndentifier));
    if (!cell) cell = JobBaseSelectCell::cellClassNamed(cellIndentifier, cellIndentifier);
    cell->setTintColor(ColorAdditions::imQvGreenColor());
    auto model = std::make_shared<JobSimpleListCellModel>();
    const auto& entry = dataArray.at(static_cast<size_t>(path.row));
    // Title and check mark are set on each call, because a reused cell may still show the state of
    // another row.
    model->title = rowText(entry);
    model->isSelected = isCurrent(entry);
    cell->setCellData(model);
    return cell;
}

void IMPubChooseSimpleListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto& entry = dataArray.at(static_cast<size_t>(path.row));
    // The delegate hears of the choice before the pop-up starts to close; if it is already gone,
    // the pop-up still closes.
    if (auto receiver = delegate.lock()) receiver->selectSimpleListWithIdAreaText(reportedId(entry), reportedText(entry));
    if (auto popup = IMPopupView::imPopupView(*this)) popup->dissmisPopupViewWithAnimated(true);
}
