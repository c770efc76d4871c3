/*
 * Lets the user pick one reason from a server list and sends it together with the post's id.
 * Loading the view starts the request for the reasons, whose answer either fills and uncovers the
 * table or puts up a placeholder with a retry button. A tap on a row stores its index, which moves
 * the check mark and enables the right bar button. Sending uses that index to look up the reason,
 * and a successful answer slides the screen away. The post's id must be set before the report is
 * sent.
 */
#include "circle/screens/JobCircleReportViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "circle/net/JobCircleProxy.h"
#include "circle/support/CircleLayout.h"
#include "foundation/Value.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

// The screen has to be owned by a shared_ptr, because weakSelf(), viewDidLoad() and close() call
// shared_from_this().
std::shared_ptr<JobCircleReportViewController> JobCircleReportViewController::init() {
    auto screen = std::make_shared<JobCircleReportViewController>();
    screen->setTitle("举报");
    return screen;
}

// Bar buttons and request callbacks hold this weak pointer, so they neither keep a closed screen
// alive nor form a cycle with it.
std::weak_ptr<JobCircleReportViewController> JobCircleReportViewController::weakSelf() {
    return std::static_pointer_cast<JobCircleReportViewController>(shared_from_this());
}

void JobCircleReportViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    chosen = -1;
    proxy = JobCircleProxy::create();
    // An empty array instead of a null pointer, because the answer in requestReasons() is written
    // through *reasons_.
    reasons_ = std::make_shared<fd::Value>(fd::Value::array());
    auto weak = weakSelf();
    auto cancel = std::make_shared<ui::BarButtonItem>("取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->close();
    });
    cancel->normalTextAttributes = {ui::Font::systemFont(16), ColorAdditions::imQvOrangeColor()};
    navigationItem().setLeftBarButtonItem(cancel);
    initNavigationRightTextButtonAction("举报", [weak] {
        if (auto self = weak.lock()) self->report();
    });
    // Has to follow the creation of the right button, since setReportEnabled() changes just the
    // items that exist when it runs.
    setReportEnabled(false);
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    const double w = CircleLayout::screenWidth();
    tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64},
                                                ui::TableViewStyle::Plain);
    // Hidden until reasons arrive; otherwise the section header would stand over an empty list.
    tableView->setHidden(true);
    tableView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    tableView->separatorInset = {0, 0, 0, 0};
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, 0.5});
    footer->setBackgroundColor(ColorAdditions::imSepLineColor());
    tableView->setTableFooterView(footer);
    auto self = std::static_pointer_cast<JobCircleReportViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    // Comes last because the answer uses tableView and reasons_ without a null check.
    requestReasons();
}

void JobCircleReportViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        barOwner_ = std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this());
        // The old colour is read before white is set; in the other order viewWillDisappear() would
        // put white back.
        barBelow_ = nav->navigationBar().barTintColor();
        nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    }
}

void JobCircleReportViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    if (auto nav = barOwner_.lock()) nav->navigationBar().setBarTintColor(barBelow_);
}

// Sets the flag on the right bar items, skipping null entries, then hands the same list back to
// the navigation item.
void JobCircleReportViewController::setReportEnabled(bool enabled) {
    auto items = navigationItem().rightBarButtonItems();
    for (auto& item : items)
        if (item) item->enabled = enabled;
    navigationItem().setRightBarButtonItems(items);
}

// The first item speaks for the rest, as setReportEnabled() gives them the same state; with no
// items the answer is false. The const_cast serves a read only.
bool JobCircleReportViewController::reportEnabled() const {
    auto items = const_cast<JobCircleReportViewController*>(this)->navigationItem().rightBarButtonItems();
    return !items.empty() && items.front() && items.front()->enabled;
}

// Gives 0 before viewDidLoad() has created reasons_, so the range checks built on it reject any
// row.
size_t JobCircleReportViewController::reasonCount() const { return reasons_ ? reasons_->size() : 0; }

void JobCircleReportViewController::requestReasons() {
    IMUIUtility::showLoading("加载中...");
    auto weak = weakSelf();
    proxy->jobCircleReportListWithReqBlock([weak](const fd::Value& result, bool ok) {
        // Runs before the weak pointer is checked, so the loading view goes away even when the
        // screen was closed meanwhile.
        IMUIUtility::hideLoading();
        auto self = weak.lock();
        if (!self) return;
        if (ok && result.is_object()) {
            // A missing or non-array "reasonAry" becomes an empty list and so ends at the same
            // placeholder as a failed request.
            const fd::Value list = result.contains("reasonAry") && result.at("reasonAry").is_array()
                                       ? result.at("reasonAry")
                                       : fd::Value::array();
            if (!list.empty()) {
                *self->reasons_ = list;
                self->showNoData(false);
                self->tableView->setHidden(false);
                self->tableView->reloadData();
            } else {
                self->showNoData(true);
            }
        } else {
            self->showNoData(true);
        }
    });
}

// Hiding does nothing if the placeholder was never needed. Showing creates it once, over the
// table's frame, and later calls reuse it; its button runs requestReasons() again.
void JobCircleReportViewController::showNoData(bool show) {
    if (!show) {
        if (jobNoDataView) jobNoDataView->setHidden(true);
        return;
    }
    if (!jobNoDataView) {
        jobNoDataView = std::make_shared<JobNoDataView>(tableView->frame());
        view()->addSubview(jobNoDataView);
    }
    auto weak = weakSelf();
    jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector("获取列表失败", std::string("刷新"), [weak] {
        if (auto self = weak.lock()) self->requestReasons();
    });
    jobNoDataView->setHidden(false);
}

int JobCircleReportViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(reasonCount());
}

std::shared_ptr<ui::TableViewCell> JobCircleReportViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("JobCircleReportCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "JobCircleReportCell");
    cell->separatorInset = {0, 0, 0, 0};
    const size_t row = static_cast<size_t>(path.row);
    if (row < reasonCount()) {
        const fd::Value& reason = (*reasons_)[row];
        // A reason without text still writes an empty string, which clears what a reused cell
        // showed before.
        cell->textLabel().setText(reason.contains("reason") ? ValueReading::description(reason.at("reason")) : "");
    }
    cell->textLabel().setFont(ui::Font::systemFont(14));
    cell->textLabel().setTextColor(ColorAdditions::imDarkGrayColor());
    if (path.row == chosen) {
        auto mark = std::make_shared<ui::ImageView>();
        auto image = ui::Image::named("job_invited_resultchecked");
        mark->setImage(image);
        if (image) mark->setFrame({0, 0, image->size().width, image->size().height});
        cell->setAccessoryView(mark);
    } else {
        // A reused cell may still carry the mark from the chosen row, so it is taken off
        // explicitly.
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

std::shared_ptr<ui::View> JobCircleReportViewController::viewForHeaderInSection(ui::TableView&, int) {
    const double w = CircleLayout::screenWidth();
    // The height of 35 matches heightForHeaderInSection(). The label keeps 15 free on both sides:
    // on a screen 375 wide it is 345 wide.
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, 35});
    header->setBackgroundColor(ui::Color::rgba(237 / 255.0, 239 / 255.0, 241 / 255.0));
    auto label = std::make_shared<ui::Label>();
    label->setFrame({15, 0, w - 30, 35});
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ColorAdditions::colorWithStringColorAlpha("#808080", 1));
    label->setText("举报用户的理由");
    header->addSubview(label);
    return header;
}

void JobCircleReportViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    chooseRow(path.row);
}

// Ignores rows outside the list, so with 5 reasons only 0 to 4 are taken. Choosing the same row
// again keeps it chosen. The whole table is reloaded so that the mark also leaves the previous
// row.
void JobCircleReportViewController::chooseRow(int row) {
    if (row < 0 || static_cast<size_t>(row) >= reasonCount()) return;
    chosen = row;
    setReportEnabled(true);
    tableView->reloadData();
}

void JobCircleReportViewController::report() {
    // Checked here as well as by the disabled button, because report() is public and indexes
    // reasons_ directly.
    if (chosen < 0 || static_cast<size_t>(chosen) >= reasonCount()) return;
    fd::Value params = fd::Value::object();
    params["stateid"] = stateid_;
    const fd::Value& reason = (*reasons_)[static_cast<size_t>(chosen)];
    // A missing or null id is sent as the text "(null)", so the request carries a reasonid in
    // either case.
    params["reasonid"] = reason.contains("id") && !reason.at("id").is_null() ? ValueReading::description(reason.at("id"))
                                                                             : std::string("(null)");
    IMUIUtility::showLoading("加载中...");
    auto weak = weakSelf();
    proxy->jobCircleReportWithParamReqBlock(params, [weak](const fd::Value& result, bool ok) {
        IMUIUtility::hideLoading();
        // The answer itself is the hint text for both outcomes: a string is shown as it is,
        // anything else through its description.
        const std::string text = result.is_string() ? result.get<std::string>() : ValueReading::description(result);
        if (ok) {
            // The screen closes only from the hint's completion. After a failure it stays open
            // with the choice kept, so the report can be sent again.
            IMUIUtility::showSucceedHintCompletionBlock(text, [weak] {
                if (auto self = weak.lock()) self->close();
            });
        } else {
            IMUIUtility::showFailedHintCompletionBlock(text, nullptr);
        }
    });
}

void JobCircleReportViewController::close() {
    // Leaves downwards: the screen's view slides to the bottom, then it is popped without the usual slide.
    auto* navigation = navigationController();
    if (!navigation) return;
    // The strong pointer keeps the screen alive until the animation's completion has popped it.
    auto self = shared_from_this();
    auto screenView = view();
    ui::View::animate(0.4, [screenView] {
        screenView->setTransform(ui::AffineTransform::translation(0, screenView->bounds().size.height));
    }, [self, screenView](bool) {
        // The shift is undone before the pop, so the view is not left displaced. The navigation is
        // asked for again because the screen may have left it during the 0.4 seconds.
        screenView->setTransform(ui::AffineTransform::identity());
        if (auto* nav = self->navigationController()) nav->popViewController(false);
    });
}
