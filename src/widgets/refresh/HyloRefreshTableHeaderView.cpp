/*
 * Drives the pull-down refresh at the top of a scroll view. Drag offsets move it between Normal
 * and Pulling, and letting go far enough tells the delegate and enters Loading with a held top
 * inset. The delegate's own loading answer blocks state changes and a second trigger while a
 * request runs. A finish call closes the inset and returns to Normal, either after a pause or at
 * once.
 */
#include "widgets/refresh/HyloRefreshTableHeaderView.h"

#include "foundation/DelayedCall.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
constexpr double kHeldInset = 60;
}

HyloRefreshTableHeaderView::HyloRefreshTableHeaderView(const ui::Rect& frame)
    : HyloRefreshView(frame, ui::Color::rgba(172 / 255.0, 183 / 255.0, 189 / 255.0), frame.height() - 48,
                      frame.height() - 30, frame.height() - 40, ui::ContentMode::Bottom) {
    setBackgroundColor(ui::Color::whiteColor());
    double sw = ui::Screen::main().bounds().width();
    activityView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    activityView->setFrame(ui::Rect(sw * 50 / 320, frame.height() - 38, 20, 20));
    addSubview(activityView);
    // Run here and not in the base constructor, because it needs this class's stateText and the
    // spinner. With no delegate set yet, the date label comes out empty.
    setState(Normal);
}

std::string HyloRefreshTableHeaderView::stateText(int state) const {
    switch (state) {
        case Pulling: return "松开刷新数据...";
        case Normal: return "下拉刷新...";
        case Loading: return "数据加载中...";
        default: return "";
    }
}

std::optional<double> HyloRefreshTableHeaderView::delegateLastUpdated() {
    auto d = delegate.lock();
    return d ? d->hyloRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
}

bool HyloRefreshTableHeaderView::delegateIsLoading() {
    auto d = delegate.lock();
    return d && d->hyloRefreshTableHeaderDataSourceIsLoading(*this);
}

void HyloRefreshTableHeaderView::hyloRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    double y = scrollView.contentOffset().y;
    if (state() == Loading) {
        // While loading, the inset follows the offset, so the header can scroll away with the
        // content: y = -80 gives 60, y = -30 gives 30, y = 10 gives 0.
        setInsets(scrollView, std::clamp(-y, 0.0, kHeldInset), 0);
        return;
    }
    // From here on only a finger on the view counts; coasting or animated scrolling changes no
    // state.
    if (!scrollView.isDragging()) return;
    bool loading = delegateIsLoading();
    if (state() == Pulling && y > -kTriggerDistance && y < 0 && !loading) {
        setState(Normal);
    } else if (state() == Normal && y < -kTriggerDistance && !loading) {
        setState(Pulling);
    }
    showSubImageByScrollOffset(y);
    if (scrollView.contentInset().top != 0) scrollView.setContentInset(ui::EdgeInsets{});
}

void HyloRefreshTableHeaderView::hyloRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    bool loading = delegateIsLoading();
    // An offset of exactly -65 triggers, although Pulling is entered only beyond it.
    if (loading || scrollView.contentOffset().y > -kTriggerDistance) return;
    if (auto d = delegate.lock()) d->hyloRefreshTableHeaderDidTriggerRefresh(*this);
    setState(Loading);
    setInsets(scrollView, kHeldInset, 0, 0.2);
}

void HyloRefreshTableHeaderView::hyloRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    statusLabel->setText("刷新完成");
    activityView->stopAnimating();
    std::weak_ptr<ui::ScrollView> weakScroll =
        std::static_pointer_cast<ui::ScrollView>(scrollView.sharedSelf());
    std::weak_ptr<HyloRefreshTableHeaderView> self =
        std::static_pointer_cast<HyloRefreshTableHeaderView>(sharedSelf());
    // The state stays Loading during this second, so the inset is still held while the text shows.
    // The weak references let either view go in the meantime.
    fd::performAfterDelay(this, 1.0, [self, weakScroll] {
        if (auto s = self.lock()) s->delayToHyloRefreshScrollViewDataSourceDidFinishedLoading(weakScroll);
    });
}

void HyloRefreshTableHeaderView::delayToHyloRefreshScrollViewDataSourceDidFinishedLoading(
    const std::weak_ptr<ui::ScrollView>& scrollView) {
    if (bFreed) return;
    auto scroll = scrollView.lock();
    if (!scroll) return;
    std::weak_ptr<HyloRefreshTableHeaderView> self =
        std::static_pointer_cast<HyloRefreshTableHeaderView>(sharedSelf());
    setInsets(*scroll, 0, 0, 0.3, [self](bool) {
        if (auto s = self.lock()) s->setState(Normal);
    });
}

void HyloRefreshTableHeaderView::hyloRefreshScrollViewDataSourceDidFinishedLoadingExt(ui::ScrollView& scrollView,
                                                                                     std::function<void()> finish) {
    std::weak_ptr<HyloRefreshTableHeaderView> self =
        std::static_pointer_cast<HyloRefreshTableHeaderView>(sharedSelf());
    // finish runs before the state change, and an animation reported as unfinished runs neither.
    setInsets(scrollView, 0, 0, 0.3, [self, finish = std::move(finish)](bool finished) {
        if (!finished) return;
        if (finish) finish();
        if (auto s = self.lock()) s->setState(Normal);
    });
}

void HyloRefreshTableHeaderView::showSubImageByScrollOffset(double y) {
    if (y > 0) return;
    double h;
    // Between 45 and 65 points of pull the highlight grows from 0 to 24 points: y = -55 gives h =
    // 12 and a top of 12, so its lower edge stays at 24.
    if (y < -kTriggerDistance) h = 24;
    else if (y > -45) h = 0;
    else h = (-y - 45) / 20 * 24;
    subImageView->setFrame(ui::Rect(0, 24 - h, 30, h));
}
