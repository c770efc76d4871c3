/*
 * Connects a list screen to its refresh header and load-more footer. Scroll and end-of-drag calls
 * are passed on to both views, which call back as their delegate; a trigger sets reloading or
 * moreLoading, and those flags are also the answer to whether a load is running. When a request
 * ends, the matching done call waits briefly, clears the flag and lets the view close itself. The
 * flags therefore have to stay set until the done call, or the view is never told to finish.
 */
#include "widgets/refresh/IMBasePullToRefreshViewController.h"

#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"

#include <algorithm>

// Makes a weak pointer to one of this object's delegate bases. The shared_ptr built here shares
// the controller's ownership count but points at the T part, so the result expires with the
// controller and does not keep it alive. shared_from_this requires that a shared_ptr already owns
// the controller, so this cannot be used from a constructor.
template <class T>
std::weak_ptr<T> IMBasePullToRefreshViewController::weakSelfAs() {
    auto self = std::dynamic_pointer_cast<IMBasePullToRefreshViewController>(shared_from_this());
    return std::shared_ptr<T>(self, static_cast<T*>(this));
}

void IMBasePullToRefreshViewController::createRefreshTableHeader(ui::ScrollView& scrollView) {
    double w = view()->frame().width();
    refreshHeaderView = ui::make<HyloRefreshTableHeaderView>(ui::Rect(0, -70, w, 70));
    refreshHeaderView->setBackgroundColor(ui::Color::clear());
    refreshHeaderView->delegate = weakSelfAs<HyloRefreshTableHeaderDelegate>();
    scrollView.addSubview(refreshHeaderView);
    // Comes after the delegate is set; the header's constructor had no one to ask for a date.
    refreshHeaderView->refreshLastUpdatedDate();
}

namespace {

// Short content puts the footer below the visible frame, not right under the last row: content 200
// in a frame of 500 gives y = 500, content 900 gives y = 900.
ui::Rect footerFrame(const ui::ScrollView& scrollView) {
    double y = std::max(scrollView.contentSize().height, scrollView.frame().height());
    return ui::Rect(0, y, scrollView.frame().width(), 65);
}

}  // namespace

void IMBasePullToRefreshViewController::setMoreLoadTableFooter(ui::ScrollView& scrollView) {
    ui::Rect frame = footerFrame(scrollView);
    if (moreLoadFooterView && moreLoadFooterView->superview()) {
        // A footer that is still attached is only moved, so it keeps its current state.
        moreLoadFooterView->setFrame(frame);
    } else {
        moreLoadFooterView = ui::make<HyloRefreshTableFooterView>(frame);
        moreLoadFooterView->setBackgroundColor(ui::Color::clear());
        moreLoadFooterView->delegate = weakSelfAs<HyloRefreshTableFooterDelegate>();
        scrollView.addSubview(moreLoadFooterView);
    }
    moreLoadFooterView->refreshLastUpdatedDate();
}

void IMBasePullToRefreshViewController::removeMoreLoadFooterView(ui::ScrollView& scrollView) {
    if (!moreLoadFooterView) return;
    moreLoadFooterView->removeFromSuperview();
    // Only the footer's part: a header still held open keeps its top inset.
    ui::EdgeInsets inset = scrollView.contentInset();
    inset.bottom = 0;
    scrollView.setContentInset(inset);
    moreLoadFooterView.reset();
}

void IMBasePullToRefreshViewController::afterShortDelay(const std::string& key, ui::ScrollView& scrollView,
                                                       void (IMBasePullToRefreshViewController::*finish)(ui::ScrollView&)) {
    // Weak references, so a pending finish neither keeps the screen or the list alive nor runs
    // after one of them is gone.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    std::weak_ptr<ui::View> scroll = scrollView.sharedSelf();
    fd::performAfterDelay(this, key, 0.1, [weak, scroll, finish] {
        auto s = weak.lock();
        auto v = scroll.lock();
        if (s && v) (static_cast<IMBasePullToRefreshViewController&>(*s).*finish)(static_cast<ui::ScrollView&>(*v));
    });
}

// The flag test lets a screen call both done methods after any request. The flag itself is cleared
// only after the delay, so a drag in that time still finds the load running and cannot trigger
// another.
void IMBasePullToRefreshViewController::doneReloadingTableViewData(ui::ScrollView& scrollView) {
    if (reloading)
        afterShortDelay("reload", scrollView, &IMBasePullToRefreshViewController::delayToDoneReloadingTableViewData);
}

void IMBasePullToRefreshViewController::delayToDoneReloadingTableViewData(ui::ScrollView& scrollView) {
    // Cleared even when there is no header. The header then shows its finished text for 1 s and
    // closes in 0.3 s, about 1.4 s after the done call in total.
    reloading = false;
    if (refreshHeaderView) refreshHeaderView->hyloRefreshScrollViewDataSourceDidFinishedLoading(scrollView);
}

void IMBasePullToRefreshViewController::doneMoreLoadingTableViewData(ui::ScrollView& scrollView) {
    if (moreLoading)
        afterShortDelay("more", scrollView, &IMBasePullToRefreshViewController::delayToDoneMoreLoadingTableViewData);
}

void IMBasePullToRefreshViewController::delayToDoneMoreLoadingTableViewData(ui::ScrollView& scrollView) {
    moreLoading = false;
    // The footer may have been removed during the delay.
    if (moreLoadFooterView) moreLoadFooterView->hyloRefreshScrollViewDataSourceDidFinishedLoading(scrollView);
}

std::optional<double> IMBasePullToRefreshViewController::hyloRefreshTableHeaderDataSourceLastUpdated(
    HyloRefreshTableHeaderView&) {
    // The date is the moment the label is refreshed, not a remembered load time.
    return fd::clock().now();
}

std::optional<double> IMBasePullToRefreshViewController::hyloRefreshTableFooterDataSourceLastUpdated(
    HyloRefreshTableFooterView&) {
    return fd::clock().now();
}

void IMBasePullToRefreshViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The table measures rows as they come near before this is heard; the content height
    // after a reload is an estimate until then, so the footer follows it.
    if (moreLoadFooterView && moreLoadFooterView->superview() == &scrollView) {
        ui::Rect frame = footerFrame(scrollView);
        // Set only on a real change, as this runs for every scroll step.
        if (moreLoadFooterView->frame() != frame) moreLoadFooterView->setFrame(frame);
    }
    if (refreshHeaderView) refreshHeaderView->hyloRefreshScrollViewDidScroll(scrollView);
    if (moreLoadFooterView) moreLoadFooterView->hyloRefreshScrollViewDidScroll(scrollView);
}

void IMBasePullToRefreshViewController::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool) {
    if (refreshHeaderView) refreshHeaderView->hyloRefreshScrollViewDidEndDragging(scrollView);
    if (moreLoadFooterView) moreLoadFooterView->hyloRefreshScrollViewDidEndDragging(scrollView);
}

void IMBasePullToRefreshViewController::backAction() {
    IMBaseViewController::backAction();
    if (refreshHeaderView) refreshHeaderView->bFreed = true;
}
