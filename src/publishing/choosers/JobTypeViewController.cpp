/*
 * Lets the user pick a job type in two steps, first a parent on the left and then one of its
 * children on the right. Both levels come from loadData, which requests the children of typeId;
 * typesAnswered fills the left list from the first usable answer, moves typeId to the current
 * parent and loads again for the right list. One shared selection object in seletedListData
 * collects the parent and the child. It decides which rows are marked and is what the delegate
 * finally receives.
 */
#include "publishing/choosers/JobTypeViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {

// Ids are stored as text but compared as numbers, with a missing id read like an empty text.
long long typeNumber(const std::optional<std::string>& id) { return ValueReading::textLongLongValue(id.value_or("")); }

std::shared_ptr<IMPubJobTypeDataModel> typeOf(const std::shared_ptr<JobSimpleListCellModel>& row) {
    if (!row) return nullptr;
    const auto* type = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&row->userData);
    return type ? *type : nullptr;
}

}  // namespace

std::shared_ptr<JobTypeViewController> JobTypeViewController::initWithDataWithSelectedData(
    const Rows& data, std::shared_ptr<IMPubJobTypeDataModel> selected) {
    return std::make_shared<JobTypeViewController>(data, std::move(selected));
}

// A null selection is stored as an empty std::any; selectedType returns nullptr for it and
// loadData then puts in a blank type.
JobTypeViewController::JobTypeViewController(const Rows& data, std::shared_ptr<IMPubJobTypeDataModel> selected)
    : JobSimpleListViewController(data, selected ? std::any(selected) : std::any()) {}

// Returns the shared object and not a copy, so fields set through it are seen by later calls and
// by the delegate.
std::shared_ptr<IMPubJobTypeDataModel> JobTypeViewController::selectedType() const {
    const auto* type = std::any_cast<std::shared_ptr<IMPubJobTypeDataModel>>(&seletedListData);
    return type ? *type : nullptr;
}

void JobTypeViewController::viewDidLoad() {
    JobSimpleListViewController::viewDidLoad();
    setTitle("职位类别");
    loadData();
}

// Builds both tables itself without the base version, so listView is created here. On a screen of
// 320 by 568 each is 160 wide and 568 - 64 = 504 high.
void JobTypeViewController::initChildren() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const double half = screen.width() / 2;
    const double height = screen.height() - 64;
    auto self = std::static_pointer_cast<JobTypeViewController>(shared_from_this());
    auto dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    auto delegate = std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this));
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, half, height), ui::TableViewStyle::Plain);
    smallTypeListView = ui::make<ui::TableView>(ui::Rect(half, 0, screen.width() - half, height), ui::TableViewStyle::Plain);
    for (const auto& table : {listView, smallTypeListView}) {
        table->dataSource = dataSource;
        table->setDelegate(delegate);
        table->separatorStyle = ui::TableViewSeparatorStyle::None;
        table->setTableFooterView(ui::make<ui::View>());
        view()->addSubview(table);
    }
    listView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
}

void JobTypeViewController::loadData() {
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    // An empty id stands for the first level; afterwards typeId holds the id of the current
    // parent.
    if (typeId.empty()) typeId = kRootTypeId;
    // typesAnswered reads the selection without a null check, so one must exist before the request
    // is sent.
    if (!selectedType()) seletedListData = std::make_shared<IMPubJobTypeDataModel>();
    IMUIUtility::showLoading("");
    std::weak_ptr<JobTypeViewController> weak = std::static_pointer_cast<JobTypeViewController>(shared_from_this());
    personalizedProxy->obtainJobTypeWithIdRespBlock(typeId, [weak](const auto& types, bool ok) {
        if (auto self = weak.lock()) self->typesAnswered(types, ok);
    });
}

// Handles the answers for both levels. A failed or empty one shows a hint and leaves lists and
// flags alone, so if it was the first, the next answer is still taken as the parent level.
void JobTypeViewController::typesAnswered(const std::vector<std::shared_ptr<IMPubJobTypeDataModel>>& types, bool ok) {
    IMUIUtility::hideLoading();
    if (!ok || types.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(fd::Bundle::main().localizedString("company_error_type_request"),
                                                   nullptr);
        return;
    }
    const auto selected = selectedType();
    Rows rows;
    for (const auto& type : types) {
        // Types whose id number is 0 are dropped before the comparisons, so a selection with
        // number 0 marks nothing.
        if (typeNumber(type->jobid) == 0) continue;
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = type->jobtypecontent.value_or("");
        row->userData = type;
        if (!isTypeFlag) {
            // On the parent level the mark goes to the type that the selection names as its
            // parent, not to the selected type itself.
            if (typeNumber(type->jobid) == typeNumber(selected->parented)) {
                row->isSelected = true;
                typeId = type->jobid.value_or("");
                // The row is not yet added, so the current size is its index: with two rows
                // already kept, it becomes 2.
                typeIndex = static_cast<long>(rows.size());
                isTypeFlag = true;
            }
        } else if (typeNumber(type->jobid) == typeNumber(selected->jobid)) {
            row->isSelected = true;
        }
        rows.push_back(row);
    }
    // Once the parents are in, each usable answer belongs to the right list and must not reach the
    // code below, which would replace the parents and load again.
    if (isNotFirstLoadData) {
        smallTypeListData = rows;
        smallTypeListView->reloadData();
        return;
    }
    // Raised before the closing loadData, so that its answer goes to the right list and the chain
    // of requests stops there.
    isNotFirstLoadData = true;
    listData = rows;
    if (!isTypeFlag && !listData.empty()) {
        // Nothing matched: the first type is current, so the right list shows its children
        // rather than the first level again, and a child chosen there has its parent.
        auto first = typeOf(listData.front());
        listData.front()->isSelected = true;
        typeIndex = 0;
        selected->parented = first->jobid;
        typeId = first->jobid.value_or("");
    }
    listView->reloadData();
    if (auto popup = IMPopupView::imPopupView(*this)) popup->popupViewWithContentHeightTitle(0, "职位类别");
    // typeId now names the marked parent, so this request brings its children.
    loadData();
}

// Both tables share this data source and are told apart by address.
int JobTypeViewController::numberOfRowsInSection(ui::TableView& table, int) {
    return static_cast<int>(&table == smallTypeListView.get() ? smallTypeListData.size() : listData.size());
}

std::shared_ptr<ui::TableViewCell> JobTypeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              ui::IndexPath path) {
    const bool second = &table == smallTypeListView.get();
    const Rows& rows = second ? smallTypeListData : listData;
    auto cell = std::dynamic_pointer_cast<JobBaseSelectCell>(table.dequeueReusableCellWithIdentifier(cellIndentifier()));
    if (!cell) cell = std::make_shared<JobBaseSelectCell>(cellIndentifier());
    // A row outside the list gets a cell without data instead of reading past the end.
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return cell;
    const auto& row = rows[static_cast<size_t>(path.row)];
    cell->setCellData(row);
    // Both states are written because a reused cell still has the colours of its former row.
    cell->titleLabel->setTextColor(row->isSelected ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imDarkGrayColor());
    if (!second) {
        const ui::Color background = row->isSelected ? ui::Color::whiteColor() : ColorAdditions::imLightBkgColor();
        cell->setBackgroundColor(background);
        cell->contentView().setBackgroundColor(background);
    }
    return cell;
}

// A tap on the right completes the selection and closes the chooser; a tap on the left changes the
// parent and reloads the children.
void JobTypeViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const bool second = &table == smallTypeListView.get();
    const Rows& rows = second ? smallTypeListData : listData;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return;
    const auto& row = rows[static_cast<size_t>(path.row)];
    auto type = typeOf(row);
    auto selected = selectedType();
    if (!type || !selected) return;
    if (second) {
        // The parent is already in the selection, put there by an earlier left tap, by the
        // fallback to the first type, or by matching the parent it came with.
        selected->jobid = type->jobid;
        selected->jobtypecontent = type->jobtypecontent;
        closeViewController(selected);
        return;
    }
    row->isSelected = true;
    // The old mark is cleared only if it is on another row; without that test, tapping the current
    // parent again would remove the mark just set.
    if (typeIndex != path.row && typeIndex >= 0 && typeIndex < static_cast<long>(listData.size()))
        listData[static_cast<size_t>(typeIndex)]->isSelected = false;
    typeIndex = path.row;
    // Only the parent and the text change here. The jobid stays, so returning to the former parent
    // marks its chosen child again.
    selected->parented = type->jobid;
    selected->jobtypecontent = type->jobtypecontent;
    listView->reloadData();
    typeId = selected->parented.value_or("");
    loadData();
}

// Reports before closing, so the receiver has the selection when the pop-up or screen goes away. A
// receiver that no longer exists is skipped and the chooser still closes.
void JobTypeViewController::closeViewController(const std::shared_ptr<IMPubJobTypeDataModel>& selected) {
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(selected, kListType);
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->dissmisPopupViewWithAnimated(true);
    } else if (auto* nav = navigationController()) {
        nav->popViewController(true);
    }
}
