/*
 * Declares the deck together with the two interfaces it calls back: the data source gives the page
 * count and cells, the delegate gives the page size and hears of page changes and taps. The owner
 * sets both and calls reloadData when the data changes; the reload itself happens in the next
 * layout. cells_, visibleFirst_ and visibleCount_ describe the same window of pages, so they have
 * to change together.
 */
#pragma once

#include "ui/ScrollView.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class ActivityIndicatorView;
class ImageView;
class PageControl;
}  // namespace ui
class PanelDeckView;
namespace fd { class Timer; }

class PanelDeckViewDataSource {
public:
    virtual ~PanelDeckViewDataSource() = default;
    virtual int numberOfPagesInFlowView(PanelDeckView&) = 0;
    // nullptr leaves the page empty.
    virtual std::shared_ptr<ui::View> flowViewCellForPageAtIndex(PanelDeckView&, int index) = 0;
};

// sizeForPageInFlowView is required; the other two are optional.
class PanelDeckViewDelegate {
public:
    virtual ~PanelDeckViewDelegate() = default;
    virtual ui::Size sizeForPageInFlowView(PanelDeckView&) = 0;
    virtual void didScrollToPageInFlowView(int page, PanelDeckView&) {}
    virtual void didSelectedWithRow(int page) {}
};

// A row of equal cards paged by swipe, the neighbours peeking in smaller and fainter; cards
// are reused like table rows, and pulling the first card 70 points to the right refreshes.
class PanelDeckView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kPullDistance = 70;

    explicit PanelDeckView(const ui::Rect& frame);
    ~PanelDeckView() override;
    std::string typeName() const override { return "PanelDeckView"; }

    // Both are weak, so the owner must keep them alive; once they are gone, the deck keeps its
    // last count and size and gets no new cells.
    std::weak_ptr<PanelDeckViewDataSource> dataSource;
    std::weak_ptr<PanelDeckViewDelegate> delegate;
    std::shared_ptr<ui::PageControl> pageControl;
    // Alpha and scale of a card one page length or more away; 1 for both switches the effect off.
    double minimumPageAlpha = 1;
    double minimumPageScale = 1;
    int orientation = 0;  // 0 horizontal, 1 vertical
    int currentPageIndex = 0;
    // Run when the first page is released at or beyond kPullDistance; scrolling then stays locked
    // until endRefresh has finished.
    std::function<void()> refreshBlock;

    void reloadData();
    std::shared_ptr<ui::View> dequeueReusableCell();
    void queueReusableCell(std::shared_ptr<ui::View> cell);
    void scrollToPage(int page);
    void endRefresh();

    ui::View& refreshView();
    ui::ImageView& iconImageView();
    ui::ImageView& subImageView();
    ui::ActivityIndicatorView& activityView();
    ui::ScrollView& scrollView() const { return *scrollView_; }
    ui::Size pageSize() const { return pageSize_; }
    // The card of a page, or nullptr (tests).
    ui::View* cellAt(int index) const;
    // First index and count, not first and last: pages 2 to 4 are {2, 3}. The spare page on each
    // side is included.
    std::pair<int, int> visibleRange() const { return {visibleFirst_, visibleCount_}; }

    void layoutSubviews() override;
    ui::View* hitTest(ui::Point p) override;

    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView&, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override;

    void setPagesAtContentOffset(ui::Point offset);
    void refreshVisibleCellAppearance();
    void showSubImageByScrollOffset(double x);
    void tap();

private:
    void initialize();
    void setPageAtIndex(int index);
    void removeCellAtIndex(int index);
    void putBackRefreshView();
    // The page under the offset along the paging axis.
    double along(ui::Point p) const { return orientation == 1 ? p.y : p.x; }
    double pageLength() const { return orientation == 1 ? pageSize_.height : pageSize_.width; }

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> refreshView_;
    std::shared_ptr<ui::ImageView> iconImageView_, subImageView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    // Starts true so that the first layout loads the pages without a reloadData call.
    bool needsReload_ = true;
    ui::Size pageSize_;
    int pageCount_ = 0;
    // One slot per page; null means that the page is out of range or got no cell.
    std::vector<std::shared_ptr<ui::View>> cells_;
    int visibleFirst_ = 0, visibleCount_ = 0;
    std::vector<std::shared_ptr<ui::View>> reusable_;
    std::shared_ptr<fd::Timer> endTimer_;
};
