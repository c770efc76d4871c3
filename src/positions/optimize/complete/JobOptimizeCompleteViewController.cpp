/*
 * Presents the outcome of the optimisation as a banner over foldable sections, and leads back to
 * the manager screen. viewDidLoad reads state_ once to choose the banner texts, so setState has to
 * come before anything that loads the view, setDataSource included. The table then asks this
 * object for sections, rows and heads. Folding lives in the shared head data: a tap flips expand
 * there, and the reload makes the row count follow.
 */
#include "positions/optimize/complete/JobOptimizeCompleteViewController.h"

#include "positions/optimize/complete/JobControllerIdentity.h"
#include "positions/optimize/complete/JobOptimizeCompleteView.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewCell.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kCompleteCellId = "JobOptimizeCompleteViewCell";
}

std::shared_ptr<JobOptimizeCompleteView> JobOptimizeCompleteViewController::completeView() {
    return std::static_pointer_cast<JobOptimizeCompleteView>(view());
}

void JobOptimizeCompleteViewController::loadView() {
    auto table = JobOptimizeCompleteView::initWithFrame(ui::Screen::main().bounds());
    table->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto self = std::static_pointer_cast<JobOptimizeCompleteViewController>(shared_from_this());
    // This screen answers both the banner and the table, so all four links are set before the view
    // is handed over.
    table->optimizeView()->setDelegate(self);
    table->optimizeView()->setOptimizeDelegate(self);
    table->setDelegate(self);
    table->dataSource = self;
    setView(table);
}

void JobOptimizeCompleteViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto table = completeView();
    table->setBackgroundColor(ui::Color::whiteColor());
    setTitle("一键优化");
    auto& banner = *table->optimizeView();
    if (state_) {
        banner.setTitleText("优化完成！");
        banner.setMessageText("持续优化，招聘效果最多提升");
        banner.setMessageNum(std::to_string(120) + "％");
        banner.setShowMessage(true);
        table->setShowRemarkLabelBox(true);
    } else {
        banner.setTitleText("亲，再次检测一下吧！");
        table->setShowRemarkLabelBox(false);
    }
    banner.optimizeButton()->setButtonState(4);
}

void JobOptimizeCompleteViewController::setDataSource(Heads heads) {
    dataSource_ = std::move(heads);
    completeView()->reloadData();
}

int JobOptimizeCompleteViewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_.size()); }

int JobOptimizeCompleteViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= dataSource_.size()) return 0;
    const auto& head = dataSource_[size_t(section)];
    // A folded or null head reports no rows, which is what hides them; its items stay stored for
    // the next unfolding.
    return head && head->expand ? int(head->optimizeItems.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> JobOptimizeCompleteViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                            ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobOptimizeCompleteViewCell>(table.dequeueReusableCellWithIdentifier(kCompleteCellId));
    if (!cell) cell = std::make_shared<JobOptimizeCompleteViewCell>(kCompleteCellId);
    // The indexes rest on the counts given above. A null head has no rows, so no cell is asked for
    // in its section and the head can be dereferenced here.
    const auto& items = dataSource_[size_t(path.section)]->optimizeItems;
    const auto& entry = items[size_t(path.row)];
    cell->setTitleText(entry ? entry->title : std::string());
    // Set on each pass, whether the cell is new or reused; the entry's own complete flag is not
    // read.
    cell->setComplete(true);
    return cell;
}

// A fresh head is made for each request, which loses nothing because the open or folded state is
// kept in the data, not in the view.
std::shared_ptr<ui::View> JobOptimizeCompleteViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    auto head = ExpandTableViewHead::initWithFrame(ui::Rect(0, 0, table.bounds().width(), 40));
    head->delegate = std::static_pointer_cast<JobOptimizeCompleteViewController>(shared_from_this());
    head->section = section;
    head->setHeadData(dataSource_[size_t(section)]);
    return head;
}

void JobOptimizeCompleteViewController::headOnTouchAndSection(ExpandTableViewHead& head, int64_t) {
    // The head shares its data object with dataSource_, so this flip is what numberOfRowsInSection
    // sees during the reload. The section number is not needed for that.
    if (head.headData()) head.headData()->expand = !head.headData()->expand;
    completeView()->reloadData();
}

void JobOptimizeCompleteViewController::optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView&) {
    backManageView();
}

void JobOptimizeCompleteViewController::backAction() { backManageView(); }

void JobOptimizeCompleteViewController::backManageView() {
    auto* nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    for (const auto& screen : stack) {
        // Only screens that implement JobControllerIdentity can match; the cast gives null for the
        // others and they are passed over. The first match ends the search, and without one the
        // stack stays as it is.
        auto* named = dynamic_cast<JobControllerIdentity*>(screen.get());
        if (named && named->controllerId() == kManagerId) {
            nav->popToViewController(screen.get(), true);
            return;
        }
    }
}
