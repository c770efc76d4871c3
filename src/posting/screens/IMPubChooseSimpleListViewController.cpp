#include "posting/screens/IMPubChooseSimpleListViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"
#include "widgets/simplelist/JobBaseSelectCell.h"

namespace {

std::string textOf(const fd::Value& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key) || entry.at(key).is_null()) return "";
    return ValueReading::description(entry.at(key));
}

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

std::shared_ptr<IMPubChooseSimpleListViewController> IMPubChooseSimpleListViewController::initWithData(
    const std::string& selectedId) {
    auto screen = std::make_shared<IMPubChooseSimpleListViewController>();
    screen->selectedId = selectedId;
    screen->cellHeight = std::make_shared<JobBaseSelectCell>("")->cellHeight();
    return screen;
}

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

void IMPubChooseSimpleListViewController::getTableData() {
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    IMUIUtility::showLoading("");
    std::weak_ptr<IMPubChooseSimpleListViewController> weak =
        std::static_pointer_cast<IMPubChooseSimpleListViewController>(shared_from_this());
    auto done = [weak](const std::vector<fd::Value>& list, bool ok) {
        if (auto self = weak.lock()) self->updateListDataWithSucceed(list, ok);
    };
    switch (simpleListType) {
    case 201: listTitle_ = "薪资水平"; personalizedProxy->obtainSalaryLevelsWithRespBlock(done); break;
    case 205: listTitle_ = "工作年限"; personalizedProxy->obtainExperienceWithRespBlock(done); break;
    case 206: listTitle_ = "学历要求"; personalizedProxy->obtainEducationWithRespBlock(done); break;
    case 207: listTitle_ = "年龄要求"; personalizedProxy->obtainAgeWithRespBlock(done); break;
    default: IMUIUtility::hideLoading(); return;
    }
    setTitle(listTitle_);
}

void IMPubChooseSimpleListViewController::updateListDataWithSucceed(const std::vector<fd::Value>& list, bool ok) {
    // The loading view goes on every outcome; a failed or empty load says so.
    IMUIUtility::hideLoading();
    if (!ok || list.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(ok ? "暂无可选项" : "网络不给力，请重试", nullptr);
        return;
    }
    dataArray = list;
    tableView->reloadData();
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->popupViewWithContentHeightTitle(static_cast<double>(dataArray.size()) * cellHeight, listTitle_);
}

std::string IMPubChooseSimpleListViewController::rowText(const fd::Value& entry) const {
    return textOf(entry, textKey(simpleListType));
}

std::string IMPubChooseSimpleListViewController::reportedId(const fd::Value& entry) const {
    if (simpleListType == 201) return textOf(entry, "salid");
    return std::to_string(entry.is_object() && entry.contains(idKey(simpleListType))
                              ? ValueReading::longLongValue(entry.at(idKey(simpleListType)))
                              : 0);
}

std::string IMPubChooseSimpleListViewController::reportedText(const fd::Value& entry) const {
    std::string text = rowText(entry);
    if (simpleListType == 201 && text != "面议") return text + "/月";
    return text;
}

bool IMPubChooseSimpleListViewController::isCurrent(const fd::Value& entry) const {
    if (simpleListType == 201) return textOf(entry, "salid") == selectedId;
    if (selectedId.empty() || !entry.is_object() || !entry.contains(idKey(simpleListType))) return false;
    return ValueReading::longLongValue(entry.at(idKey(simpleListType))) == ValueReading::textLongLongValue(selectedId);
}

std::shared_ptr<ui::TableViewCell> IMPubChooseSimpleListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                              ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobBaseSelectCell>(table.dequeueReusableCellWithIdentifier(cellIndentifier));
    if (!cell) cell = JobBaseSelectCell::cellClassNamed(cellIndentifier, cellIndentifier);
    cell->setTintColor(ColorAdditions::imQvGreenColor());
    auto model = std::make_shared<JobSimpleListCellModel>();
    const auto& entry = dataArray.at(static_cast<size_t>(path.row));
    model->title = rowText(entry);
    model->isSelected = isCurrent(entry);
    cell->setCellData(model);
    return cell;
}

void IMPubChooseSimpleListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto& entry = dataArray.at(static_cast<size_t>(path.row));
    if (auto receiver = delegate.lock()) receiver->selectSimpleListWithIdAreaText(reportedId(entry), reportedText(entry));
    if (auto popup = IMPopupView::imPopupView(*this)) popup->dissmisPopupViewWithAnimated(true);
}
