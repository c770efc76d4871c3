/*
 * Lays out equal pages in a paging scroll view and keeps cells just for the pages near the visible
 * stretch. reloadData marks the deck stale, and the next layoutSubviews asks the data source and
 * delegate for count and size. Each scroll then runs setPagesAtContentOffset, which fills and
 * recycles the slots of cells_, followed by refreshVisibleCellAppearance, which shrinks and fades
 * cards by distance. On page 0 a long enough pull locks scrolling and runs refreshBlock, and the
 * lock holds until endRefresh has run its timer and animation.
 */
#include "widgets/deck/PanelDeckView.h"

#include "foundation/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

#include <cmath>

namespace {
constexpr double kNavigationHeight = 64;  // status and navigation bars, system 7 on
constexpr double kCellAnimation = 0.2;
}  // namespace

PanelDeckView::PanelDeckView(const ui::Rect& frame) : ui::View(frame) { initialize(); }

PanelDeckView::~PanelDeckView() {
    cells_.clear();
    // The scroll view is shared and can outlive the deck, and the timer's callback holds a raw
    // this, so both are cut off here.
    if (scrollView_) scrollView_->delegate.reset();
    if (endTimer_) endTimer_->invalidate();
}

void PanelDeckView::initialize() {
    setClipsToBounds(true);
    pageSize_ = bounds().size;
    scrollView_ = ui::make<ui::ScrollView>(bounds());
    scrollView_->setPagingEnabled(true);
    // Neighbouring cards lie outside the page-sized scroll view and must stay visible, so the
    // cutting is left to the deck's own bounds.
    scrollView_->setClipsToBounds(false);
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    // The deck owns its scroll view, so the recogniser never outlives it.
    scrollView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](auto&) { tap(); }));
    scrollView_->addSubview(refreshView().shared_from_this());
    auto container = ui::make<ui::View>(bounds());
    container->setBackgroundColor(ui::Color::clear());
    container->addSubview(scrollView_);
    addSubview(container);
}

ui::View& PanelDeckView::refreshView() {
    if (!refreshView_) {
        refreshView_ = ui::make<ui::View>(ui::Rect{-80, 0, 50, 50});
        double screenHeight = ui::Screen::main().bounds().height();
        refreshView_->setCenter({-80 + 25, (screenHeight - kNavigationHeight - 119) * 0.5});
        iconImageView_ = ui::make<ui::ImageView>(ui::Image::named("tesselDropIcon"));
        iconImageView_->setFrame({20, 10, 30, 24});
        iconImageView_->setClipsToBounds(true);
        subImageView_ = ui::make<ui::ImageView>(ui::Image::named("tesselDropIcon_hl"));
        // Starts with no height at the icon's lower edge; with bottom content mode the highlighted
        // image is uncovered from below as showSubImageByScrollOffset raises the height.
        subImageView_->setFrame({0, 24, 30, 0});
        subImageView_->setClipsToBounds(true);
        subImageView_->setContentMode(ui::ContentMode::Bottom);
        iconImageView_->addSubview(subImageView_);
        refreshView_->addSubview(iconImageView_);
        activityView_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
        activityView_->sizeToFit();
        activityView_->setCenter({25, 25});
        refreshView_->addSubview(activityView_);
    }
    return *refreshView_;
}

// These accessors call refreshView first because it creates all three views on first use; before
// that their pointers are null.
ui::ImageView& PanelDeckView::iconImageView() { return refreshView(), *iconImageView_; }
ui::ImageView& PanelDeckView::subImageView() { return refreshView(), *subImageView_; }
ui::ActivityIndicatorView& PanelDeckView::activityView() { return refreshView(), *activityView_; }

void PanelDeckView::reloadData() {
    needsReload_ = true;
    // Removal works on a copy of the list and takes the refresh view out too; putBackRefreshView
    // adds it again when page 0 is scrolled.
    auto subs = scrollView_->subviews();
    for (auto& sub : subs) sub->removeFromSuperview();
    setNeedsLayout();
}

std::shared_ptr<ui::View> PanelDeckView::dequeueReusableCell() {
    if (reusable_.empty()) return nullptr;
    auto cell = reusable_.back();
    reusable_.pop_back();
    return cell;
}

void PanelDeckView::queueReusableCell(std::shared_ptr<ui::View> cell) {
    if (cell) reusable_.push_back(std::move(cell));
}

ui::View* PanelDeckView::cellAt(int index) const {
    return index >= 0 && index < int(cells_.size()) ? cells_[size_t(index)].get() : nullptr;
}

void PanelDeckView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Several reloadData calls before a layout collapse into one pass here. If the source or
    // delegate is gone, the previous count or size stays in force.
    if (needsReload_) {
        // shared_from_this needs a shared_ptr that already owns the deck, which is not yet so in
        // the constructor; the scroll delegate is therefore set here and not in initialize.
        auto self = std::static_pointer_cast<PanelDeckView>(shared_from_this());
        if (auto source = dataSource.lock()) {
            pageCount_ = source->numberOfPagesInFlowView(*this);
            if (pageControl) pageControl->setNumberOfPages(pageCount_);
        }
        if (auto d = delegate.lock()) pageSize_ = d->sizeForPageInFlowView(*this);
        reusable_.clear();
        visibleFirst_ = visibleCount_ = 0;
        cells_.assign(size_t(std::max(pageCount_, 0)), nullptr);
        scrollView_->setFrame({0, 0, pageSize_.width, pageSize_.height});
        double screenHeight = ui::Screen::main().bounds().height();
        if (orientation == 0) {
            // A single page gets content 10 points wider than the frame, so there is still
            // something to scroll: a page of 260 gives 270, while three give 780.
            double width = pageCount_ == 1 ? pageSize_.width + 10 : pageCount_ * pageSize_.width;
            scrollView_->setContentSize({width, pageSize_.height});
            scrollView_->setCenter({bounds().midX(), (screenHeight - kNavigationHeight - 49) * 0.5 + 10});
        } else {
            scrollView_->setContentSize({pageSize_.width, pageSize_.height * pageCount_});
            scrollView_->setCenter({bounds().midX(), bounds().midY()});
        }
        scrollView_->delegate = std::static_pointer_cast<ui::ScrollViewDelegate>(self);
        needsReload_ = false;
    }
    setPagesAtContentOffset(scrollView_->contentOffset());
    refreshVisibleCellAppearance();
}

void PanelDeckView::setPagesAtContentOffset(ui::Point offset) {
    double length = pageLength();
    ui::Rect frame = scrollView_->frame();
    // Turns the offset into the stretch of content that the whole deck shows, which can be wider
    // than a page. With a deck 320 wide, pages of 260, frame x 30 and offset 260, start is 230 and
    // end 550. Page 0 ends at 260, past 230, so first is 0; page 2 spans 520 to 780, so last is 2.
    double start = orientation == 1 ? offset.y - frame.y() : offset.x - frame.x();
    double end = start + (orientation == 1 ? bounds().height() : bounds().width());
    int count = pageCount_;
    int first = 0;
    for (int j = 0; j < count; ++j)
        if ((j + 1) * length > start) {
            first = j;
            break;
        }
    // The far edge is looked for in the pages after the first; not found, the search ends on
    // the last page.
    int last = first;
    if (first < count - 1) {
        last = count - 1;
        for (int j = first + 1; j < count; ++j)
            if (j * length < end && end <= (j + 1) * length) {
                last = j;
                break;
            }
    }
    // One spare page is kept on each side, clamped to the valid range: first 0 and last 2 of five
    // pages give 0 to 3. With no pages, to is -1 and the loops below do nothing.
    int from = std::max(first - 1, 0), to = std::min(last + 1, count - 1);
    visibleFirst_ = from;
    visibleCount_ = count > 0 ? to - from + 1 : 0;
    for (int i = from; i <= to; ++i) setPageAtIndex(i);
    for (int i = 0; i < from; ++i) removeCellAtIndex(i);
    for (int i = to + 1; i < count; ++i) removeCellAtIndex(i);
}

// Fills an empty slot and leaves a filled one alone, so each scroll step can call it for the whole
// range. A nullptr from the data source keeps the slot empty, and the next pass asks again.
void PanelDeckView::setPageAtIndex(int index) {
    if (cells_.empty() || index < 0 || index >= int(cells_.size()) || cells_[size_t(index)]) return;
    auto source = dataSource.lock();
    if (!source) return;
    auto cell = source->flowViewCellForPageAtIndex(*this, index);
    if (!cell) return;
    cells_[size_t(index)] = cell;
    if (orientation == 1)
        cell->setFrame({0, index * pageSize_.height, pageSize_.width, pageSize_.height});
    else
        cell->setFrame({index * pageSize_.width, 0, pageSize_.width, pageSize_.height});
    if (!cell->superview()) scrollView_->addSubview(cell);
}

void PanelDeckView::removeCellAtIndex(int index) {
    if (index < 0 || index >= int(cells_.size()) || !cells_[size_t(index)]) return;
    auto cell = cells_[size_t(index)];
    reusable_.push_back(cell);
    cell->removeFromSuperview();
    cells_[size_t(index)] = nullptr;
}

void PanelDeckView::refreshVisibleCellAppearance() {
    if (cells_.empty() || (minimumPageAlpha == 1 && minimumPageScale == 1)) return;
    double pw = pageSize_.width, ph = pageSize_.height;
    bool vertical = orientation == 1;
    double length = vertical ? ph : pw;
    double origin = along(scrollView_->contentOffset());
    for (int i = visibleFirst_; i < visibleFirst_ + visibleCount_; ++i) {
        auto cell = cells_[size_t(i)];
        if (!cell) continue;
        double d = std::fabs((vertical ? cell->frame().y() : cell->frame().x()) - origin);
        double alpha, inset;
        // Within one page length the values run linearly to their minimums, and beyond it they
        // stay there. With length 200, minimum alpha 0.5 and minimum scale 0.8, a card 100 away
        // gets alpha 0.75 and inset 10; from 200 on it gets 0.5 and 20.
        if (d < length) {
            alpha = 1 - (d / length) * (1 - minimumPageAlpha);
            inset = d * (1 - minimumPageScale) / 2;
        } else {
            alpha = minimumPageAlpha;
            inset = length * (1 - minimumPageScale) / 2;
        }
        // The target comes from the page's slot, not the cell's current frame, so insets do not
        // add up from one scroll step to the next.
        ui::Rect target = vertical ? ui::Rect{inset, i * ph + inset, pw - 2 * inset, ph - 2 * inset}
                                   : ui::Rect{i * pw + inset, inset, pw - 2 * inset, ph - 2 * inset};
        std::weak_ptr<ui::View> weak = cell;
        ui::View::animate(kCellAnimation, [weak, alpha, target] {
            if (auto c = weak.lock()) {
                c->setAlpha(alpha);
                c->setFrame(target);
            }
        });
    }
}

ui::View* PanelDeckView::hitTest(ui::Point p) {
    if (!bounds().contains(p) || isHidden() || !isUserInteractionEnabled()) return nullptr;
    ui::Rect frame = scrollView_->frame();
    ui::Point offset = scrollView_->contentOffset();
    ui::Point inner{p.x - frame.x() + offset.x, p.y - frame.y() + offset.y};
    if (scrollView_->bounds().contains(inner)) {
        // Hit tests take points in the receiver's own coordinates: the content's here.
        if (auto* hit = scrollView_->hitTest(inner)) return hit;
    }
    // Touches beside the scroll view, such as those on a peeking neighbour, still go to it, so a
    // swipe can start there too.
    return scrollView_.get();
}

void PanelDeckView::tap() {
    if (auto d = delegate.lock()) d->didSelectedWithRow(currentPageIndex);
}

void PanelDeckView::putBackRefreshView() {
    if (!refreshView().superview()) scrollView_->addSubview(refreshView_);
}

void PanelDeckView::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (currentPageIndex == 0) {
        putBackRefreshView();
        showSubImageByScrollOffset(scroll.contentOffset().x);
    }
    setPagesAtContentOffset(scroll.contentOffset());
    refreshVisibleCellAppearance();
}

// Uncovers the highlighted icon during a pull: nothing down to -45, the full 24 past -70, and in
// between a share growing upward. At -57.5 both h and y are 12, so the lower half shows.
void PanelDeckView::showSubImageByScrollOffset(double x) {
    if (x > 0) return;
    auto& sub = subImageView();
    if (x < -kPullDistance)
        sub.setFrame({0, 0, 30, 24});
    else if (x > -45)
        sub.setFrame({0, 24, 30, 0});
    else {
        double h = (x + 45) / -25 * 24;
        sub.setFrame({0, 24 - h, 30, h});
    }
}

void PanelDeckView::scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scroll, bool) {
    if (currentPageIndex != 0) return;
    putBackRefreshView();
    // Scrolling is locked with the offset held at the pull distance, so the spinner stays in place
    // until endRefresh undoes it. Without a refreshBlock the release does nothing here.
    if (scroll.contentOffset().x <= -kPullDistance && refreshBlock) {
        scroll.setScrollEnabled(false);
        scroll.setContentOffset({-kPullDistance, 0});
        refreshBlock();
        iconImageView().setHidden(true);
        subImageView().setHidden(true);
        activityView().startAnimating();
    }
}

void PanelDeckView::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    double offset = along(scroll.contentOffset()), length = pageLength();
    if (length <= 0) return;
    int page = int(std::floor(offset / length));
    long whole = long(offset), step = long(length);
    // Rounds to the nearest page: with length 300, offset 760 gives floor 2 and remainder 160,
    // which is above 150, so page 3.
    if (step != 0 && double(whole % step) > length / 2) page += 1;
    int old = currentPageIndex;
    // Set before the delegate call, so a callback that reads currentPageIndex sees the new page.
    currentPageIndex = page;
    if (pageControl) pageControl->setCurrentPage(page);
    if (page != old)
        if (auto d = delegate.lock()) d->didScrollToPageInFlowView(page, *this);
}

void PanelDeckView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scroll) {
    long step = long(pageLength());
    int page = step == 0 ? 0 : int(long(along(scroll.contentOffset())) / step);
    if (page == -1 || page == currentPageIndex) return;
    if (pageControl) pageControl->setCurrentPage(page);
    if (auto d = delegate.lock()) d->didScrollToPageInFlowView(page, *this);
    currentPageIndex = page;
}

// Ignores pages out of range. currentPageIndex is not changed here; that is left to
// scrollViewDidEndScrollingAnimation.
void PanelDeckView::scrollToPage(int page) {
    if (page < 0 || page >= pageCount_) return;
    if (orientation == 1)
        scrollView_->setContentOffset({0, page * pageSize_.height}, true);
    else
        scrollView_->setContentOffset({page * pageSize_.width, 0}, true);
    setPagesAtContentOffset(scrollView_->contentOffset());
    refreshVisibleCellAppearance();
}

void PanelDeckView::endRefresh() {
    // A second call within the two seconds restarts the wait instead of adding another timer.
    if (endTimer_) endTimer_->invalidate();
    // The deck owns the timer and invalidates it when it goes.
    endTimer_ = fd::Timer::scheduled(2.0, false, [this](fd::Timer&) {
        // The animation can outlast the deck, so its blocks hold weak pointers, unlike the timer
        // callback, which the destructor cancels.
        std::weak_ptr<ui::ScrollView> scroll = scrollView_;
        std::weak_ptr<PanelDeckView> weak = std::static_pointer_cast<PanelDeckView>(shared_from_this());
        ui::View::animate(
            0.3, 0, ui::AnimationCurve::EaseInOut,
            [scroll] {
                if (auto s = scroll.lock()) {
                    s->setScrollEnabled(true);
                    s->setContentOffset({0, 0});
                }
            },
            [weak](bool) {
                auto self = weak.lock();
                if (!self) return;
                self->scrollView_->setScrollEnabled(true);
                self->iconImageView().setHidden(false);
                self->subImageView().setHidden(false);
                self->activityView().stopAnimating();
                self->scrollView_->setContentOffset({0, 0});
            });
    });
}
