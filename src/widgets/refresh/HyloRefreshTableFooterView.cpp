/*
 * Runs the pull-up-to-load cycle of a list footer. Scroll events move the state between Normal and
 * Pulling as the pull crosses the trigger distance, and letting go beyond it notifies the delegate
 * and enters Loading. The owner must forward its scroll events here and report the end of loading,
 * which closes the gap and returns to Normal.
 */
#include "widgets/refresh/HyloRefreshTableFooterView.h"

HyloRefreshTableFooterView::HyloRefreshTableFooterView(const ui::Rect& frame)
    : HyloRefreshTableFooterView(frame, "blueArrow.png", ui::Color::rgba(172 / 255.0, 183 / 255.0, 189 / 255.0)) {}

HyloRefreshTableFooterView::HyloRefreshTableFooterView(const ui::Rect& frame, const std::string&, ui::Color textColor)
    : HyloRefreshView(frame, textColor, 10, 30, 18, ui::ContentMode::Top) {
    // Set here and not in the base constructor, where the virtual stateText would not yet reach
    // this class.
    setState(Normal);
}

std::string HyloRefreshTableFooterView::stateText(int state) const {
    switch (state) {
        case Pulling: return "松开加载更多...";
        case Normal: return "上拉加载更多...";
        case Loading: return "加载中...";
        default: return "";
    }
}

std::optional<double> HyloRefreshTableFooterView::delegateLastUpdated() {
    auto d = delegate.lock();
    return d ? d->hyloRefreshTableFooterDataSourceLastUpdated(*this) : std::nullopt;
}

bool HyloRefreshTableFooterView::delegateIsLoading() {
    auto d = delegate.lock();
    return d && d->hyloRefreshTableFooterDataSourceIsLoading(*this);
}

double HyloRefreshTableFooterView::pullDistance(const ui::ScrollView& scrollView) {
    // Offset 500, frame height 600 and content height 1000 give 100; the result is negative until
    // the end of the content comes into view.
    return scrollView.contentOffset().y + scrollView.frame().height() - scrollView.contentSize().height;
}

void HyloRefreshTableFooterView::hyloRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    // While loading, each scroll event reapplies the open gap and skips the state changes below.
    if (state() == Loading) {
        setInsets(scrollView, 0, kTriggerDistance);
        return;
    }
    if (!scrollView.isDragging()) return;
    bool loading = delegateIsLoading();
    double d = pullDistance(scrollView);
    // A pull of 66 switches to Pulling and 64 switches back; exactly 65 changes neither state.
    if (state() == Pulling && d < kTriggerDistance && scrollView.contentOffset().y > 0 && !loading) {
        setState(Normal);
    } else if (state() == Normal && d > kTriggerDistance && !loading) {
        setState(Pulling);
    }
    showSubImageByScrollOffset(d);
    if (scrollView.contentInset().top != 0) scrollView.setContentInset(ui::EdgeInsets{});
}

void HyloRefreshTableFooterView::hyloRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    // A load already under way blocks a second request.
    bool loading = delegateIsLoading();
    if (loading || pullDistance(scrollView) <= kTriggerDistance) return;
    if (auto d = delegate.lock()) d->hyloRefreshTableFooterDidTriggerRefresh(*this);
    setState(Loading);
    setInsets(scrollView, 0, kTriggerDistance, 0.2);
}

void HyloRefreshTableFooterView::hyloRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    setInsets(scrollView, 0, 0, 0.3);
    setState(Normal);
}

void HyloRefreshTableFooterView::showSubImageByScrollOffset(double d) {
    if (d < 0) return;
    double h;
    // The icon is uncovered between 45 and 65: a pull of 55 gives (55 - 45) / 20 * 24 = 12, and
    // beyond 65 it stays at 24.
    if (d > kTriggerDistance) h = 24;
    else if (d < 45) h = 0;
    else h = (d - 45) / 20 * 24;
    subImageView->setFrame(ui::Rect(0, 0, 30, h));
}
