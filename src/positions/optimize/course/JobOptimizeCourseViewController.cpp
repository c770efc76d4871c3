/*
 * Runs the optimisation rows one after another and then opens the result screen. viewDidLoad
 * builds the table, sends the first row and adds the title bar. Each successful reply records its
 * row, ticks it and sends the next, so one request follows another until the list ends or one
 * fails. Either ending stops the animation with a success or failure type; completeAnimation
 * receives a type and, after a short delay, showResult pushes the result screen for it.
 */
#include "positions/optimize/course/JobOptimizeCourseViewController.h"

#include "base/screen/FontAdditions.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "positions/optimize/complete/JobOptimizeCompleteViewController.h"
#include "positions/optimize/course/JobOptimizeCourseViewCell.h"
#include "positions/optimize/views/OptimizationAnimationView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kCourseCellId = "JobOptimizeCourseViewCell";

// strtod stops at the second dot, so "7.1.2" reads as 7.1, and "10.3" compares as a number, above
// 7, where a text comparison would put it below.
bool modernSystem() { return std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) >= 7.0; }

void pushOn(ui::NavigationController& nav, std::shared_ptr<ui::ViewController> screen) {
    nav.pushViewController(std::move(screen), true);
}

}  // namespace

JobOptimizeCourseViewController::~JobOptimizeCourseViewController() {
    // Both timers may still be waiting when the screen goes away. Their callbacks hold it weakly
    // and would do nothing, but there is no reason to let them fire.
    if (showTimer_) showTimer_->invalidate();
    if (resultTimer_) resultTimer_->invalidate();
}

void JobOptimizeCourseViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The table has to come first: initData reloads it and buildHeaderBar takes its top edge from
    // it. The bar is added last so that it lies over the table.
    buildTable();
    initData();
    buildHeaderBar();
}

void JobOptimizeCourseViewController::buildTable() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const double y = modernSystem() ? 20 : 0;
    // Starting at 20, the table ends exactly at the bottom of the screen: on a height of 480 it
    // spans 20 to 480.
    tableView_ = ui::make<ui::TableView>(ui::Rect(0, y, screen.width(), screen.height() - 20), ui::TableViewStyle::Plain);
    tableView_->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setScrollEnabled(false);
    // shared_from_this requires the screen to be owned by a shared_ptr, so it must not be created
    // on the stack.
    auto self = std::static_pointer_cast<JobOptimizeCourseViewController>(shared_from_this());
    tableView_->setDelegate(self);
    tableView_->dataSource = self;

    animationView_ = OptimizationAnimationView::initWithFrame(ui::Rect(0, 0, screen.width(), kHeaderHeight));
    animationView_->textAnimationView->setDelegate(self);
    tableView_->setTableHeaderView(animationView_);
    view()->addSubview(tableView_);

    std::weak_ptr<JobOptimizeCourseViewController> weak = self;
    showTimer_ = fd::Timer::scheduled(kShowDelay, false, [weak](fd::Timer&) {
        if (auto course = weak.lock()) course->animationView_->showAnimation();
    });
}

void JobOptimizeCourseViewController::initData() {
    // The flag keeps a second call from sending the whole run of requests again.
    if (isLoad_) return;
    isLoad_ = true;
    tableView_->reloadData();
    // An empty list yields no first row, so nothing is sent and no reply will ever end the
    // animation. This is why the opener must supply at least one row.
    if (auto first = nextRow(nullptr)) batchdoOptimized(first);
}

void JobOptimizeCourseViewController::buildHeaderBar() {
    const double width = ui::Screen::main().bounds().width();
    // The bar shares the table's top edge, so its 44 points cover the upper part of the 180-high
    // animation header, which shows through the clear background.
    headerBar_ = ui::make<ui::View>(ui::Rect(0, tableView_->frame().y(), width, 44));
    headerBar_->setBackgroundColor(ui::Color::clear());

    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setFont(FontAdditions::im34pxFont());
    titleLabel_->setTextColor(ui::Color::whiteColor());
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setText("一键优化");
    titleLabel_->sizeToFit();
    const double titleWidth = titleLabel_->frame().width();
    // The title is centred on the screen, not in the space beside the back button: a title 68 wide
    // on a screen of 320 starts at 126.
    titleLabel_->setFrame(ui::Rect((width - titleWidth) / 2, 0, titleWidth, 44));
    headerBar_->addSubview(titleLabel_);

    backButton_ = ui::Button::withType(ui::ButtonType::Custom);
    backButton_->setFrame(ui::Rect(modernSystem() ? 10 : 20, 0, 75, 44));
    backButton_->setTitle("返回");
    backButton_->setTitleColor(ui::Color::whiteColor());
    backButton_->setTitleColor(ui::Color::whiteColor().withAlpha(0.3), ui::StateHighlighted);
    backButton_->titleLabel().setFont(ui::Font::systemFont(16));
    auto arrow = ui::Image::named("navigationbar_back_white_icon");
    backButton_->setImage(arrow);
    backButton_->setImage(arrow, ui::StateHighlighted);
    backButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    backButton_->setImageEdgeInsets(ui::EdgeInsets{2, -5, 0, 0});
    // The screen owns the button through the bar, so the handler holds the screen weakly to avoid
    // a cycle.
    std::weak_ptr<JobOptimizeCourseViewController> weak =
        std::static_pointer_cast<JobOptimizeCourseViewController>(shared_from_this());
    backButton_->addTarget(this, [weak](ui::Control&) {
        if (auto course = weak.lock()) course->backAction();
    }, ui::TouchUpInside);
    headerBar_->addSubview(backButton_);
    view()->addSubview(headerBar_);
}

void JobOptimizeCourseViewController::backAction() {
    auto* nav = navigationController();
    if (!nav) return;
    nav->popViewController(true);
}

int JobOptimizeCourseViewController::numberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::shared_ptr<ui::TableViewCell> JobOptimizeCourseViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobOptimizeCourseViewCell>(table.dequeueReusableCellWithIdentifier(kCourseCellId));
    if (!cell) cell = std::make_shared<JobOptimizeCourseViewCell>(kCourseCellId);
    const auto& row = dataSource_[size_t(path.row)];
    cell->setTitleText(row ? row->titleText : std::string());
    // The tick is written for both outcomes, since a reused cell may still carry the one of
    // another row.
    cell->setComplete(row && row->complete);
    return cell;
}

std::shared_ptr<JobOptimizeCourseViewCellData> JobOptimizeCourseViewController::nextRow(
    const std::shared_ptr<JobOptimizeCourseViewCellData>& row) const {
    if (!row) return dataSource_.empty() ? nullptr : dataSource_.front();
    // Rows are compared by pointer, so an equal copy counts as unknown and yields null. The
    // increment in the second test runs only after a row was found, which keeps it from stepping
    // past the end.
    auto at = std::find(dataSource_.begin(), dataSource_.end(), row);
    if (at == dataSource_.end() || ++at == dataSource_.end()) return nullptr;
    return *at;
}

// Each row gets a new proxy, and storing it releases this screen's hold on the previous one. The
// delegate is set before sending so that the reply has somewhere to go.
void JobOptimizeCourseViewController::batchdoOptimized(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) {
    batchdoOptimizedProxy_ = JobBatchdoOptimizedProxy::init();
    batchdoOptimizedProxy_->setBatchdooptimizedDelegate(
        std::static_pointer_cast<JobOptimizeCourseViewController>(shared_from_this()));
    batchdoOptimizedProxy_->batchdooptimized(row);
}

void JobOptimizeCourseViewController::requestOnSuccess(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) {
    if (!row) return;
    // Entries are unique by type. A second row of the same type replaces the first but keeps its
    // place, so the order stays that of the first replies.
    auto stored = std::find_if(optimizeCompleteItem_.begin(), optimizeCompleteItem_.end(),
                               [&](const auto& entry) { return entry.first == row->type; });
    if (stored != optimizeCompleteItem_.end()) stored->second = row;
    else optimizeCompleteItem_.emplace_back(row->type, row);
    // The row object is shared with dataSource_, so the reload below draws its tick.
    row->complete = true;
    if (tableView_) tableView_->reloadData();
    // Sending the next row only from here keeps the requests in list order. The code after this
    // block runs once nextRow finds nothing more, and only then is the shared model marked as
    // optimised.
    if (auto next = nextRow(row)) {
        batchdoOptimized(next);
        return;
    }
    FD_LOG("优化完成，显示优化完成界面。");
    if (optimizeGlobalDataModel_) optimizeGlobalDataModel_->setCurrentState(JobOptimizeGlobalDataModel::kOptimized);
    if (animationView_) animationView_->stopAnimation(TextAnimationView::kSuccess);
}

// A failure ends the run: later rows are not sent and the shared model keeps its state, though
// rows already answered stay ticked.
void JobOptimizeCourseViewController::requestOnFailure(const std::string&) {
    if (animationView_) animationView_->stopAnimation(TextAnimationView::kFailure);
}

void JobOptimizeCourseViewController::completeAnimation(uint64_t type) {
    std::weak_ptr<JobOptimizeCourseViewController> weak =
        std::static_pointer_cast<JobOptimizeCourseViewController>(shared_from_this());
    // Dropping a waiting timer first means that repeated calls within the delay open one result
    // screen, for the latest type.
    if (resultTimer_) resultTimer_->invalidate();
    resultTimer_ = fd::Timer::scheduled(kResultDelay, false, [weak, type](fd::Timer&) {
        if (auto course = weak.lock()) course->showResult(type);
    });
}

std::vector<std::shared_ptr<JobOptimizeCompleteViewCellData>> JobOptimizeCourseViewController::resultSections(
    const std::vector<std::pair<std::string, std::shared_ptr<JobOptimizeCourseViewCellData>>>& done) {
    std::vector<std::shared_ptr<JobOptimizeCompleteViewCellData>> sections;
    for (const auto& [type, row] : done) {
        // Only the two refresh types become sections; other finished rows are left out, so the
        // result can be empty even after full success.
        if (!row || (type != JobOptimizeGlobalDataModel::kRefreshType && type != JobOptimizeGlobalDataModel::kVipRefreshType))
            continue;
        const int n = int(row->optimizeItems.size());
        auto head = std::make_shared<JobOptimizeCompleteViewCellData>();
        head->expand = true;
        head->title = "刷新" + std::to_string(n) + "个职位";
        head->positionCount = std::to_string(n);
        // The title counts all positions while the rows stop at kResultRowLimit: with 12 positions
        // it says 12 and lists 10. With none, the section has a title and no rows.
        for (int i = 0; i < std::min(n, kResultRowLimit); ++i) {
            auto entry = std::make_shared<JobOptimizeCompleteViewCellData>();
            const auto& position = row->optimizeItems[size_t(i)];
            entry->title = position ? position->title : std::string();
            entry->complete = true;
            head->optimizeItems.push_back(std::move(entry));
        }
        sections.push_back(std::move(head));
    }
    return sections;
}

void JobOptimizeCourseViewController::showResult(uint64_t type) {
    auto result = std::make_shared<JobOptimizeCompleteViewController>();
    const bool succeeded = type == TextAnimationView::kSuccess;
    // The state must be set before setDataSource, which loads the view: viewDidLoad picks the
    // banner from it, and a later change would not alter the texts.
    result->setState(succeeded);
    if (succeeded) {
        auto sections = resultSections(optimizeCompleteItem_);
        // Without sections the data source stays empty and the view is left to load when it is
        // needed.
        if (!sections.empty()) result->setDataSource(std::move(sections));
    }
    hidesBottomBarWhenPushed = true;
    // If the screen has already left its navigation stack, the result is dropped instead of being
    // shown elsewhere.
    if (auto* nav = navigationController()) pushOn(*nav, result);
}
