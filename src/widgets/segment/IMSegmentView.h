#pragma once

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// A child's title in the strip.
class IMSegmentItem {
public:
    std::string title;
};

class IMSegmentView;

class IMSegmentViewDelegate {
public:
    virtual ~IMSegmentViewDelegate() = default;
    virtual void segmentViewDidSelectViewController(IMSegmentView&, ui::ViewController&) {}
};

// Child screens as pages: a 44-point strip of equal title buttons with an orange bar under
// the chosen one, over a paging area that holds at most three pages (the chosen child's and
// its neighbours'). Switching by tap or swipe moves the bar; the user's switches are told.
class IMSegmentView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr int kButtonTagBase = 1001;

    explicit IMSegmentView(const ui::Rect& frame = ui::Rect());
    std::string typeName() const override { return "IMSegmentView"; }

    // The children's title items and the segment view that shows each (not owned).
    static std::shared_ptr<IMSegmentItem> segmentItem(const ui::ViewController& vc);
    static void setSegmentItem(ui::ViewController& vc, std::shared_ptr<IMSegmentItem> item);
    static IMSegmentView* imSegmentView(const ui::ViewController& vc);

    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const { return viewControllers_; }
    // Fewer children than the chosen index choose the last of them (the delegate is not told).
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers);
    size_t selectedIndex() const { return selectedIndex_; }
    // Switches page and bar without telling the delegate; an index past the children is ignored.
    void setSelectedIndex(size_t index);
    std::weak_ptr<IMSegmentViewDelegate> delegate;

    void layoutSubviews() override;
    void segBtnClicked(ui::Button& button);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    static void layoutContentSubviews(ui::View& view);

    std::shared_ptr<ui::View> titleView() const { return titleView_; }
    std::shared_ptr<ui::View> bottomSelectedView() const { return bottomSelectedView_; }
    std::shared_ptr<ui::ScrollView> contentScrollView() const { return contentScrollView_; }
    bool isAnimating() const { return bIsAnimating_; }

private:
    void createTitleView();
    void initSegmentBtns();
    void initContentView();
    void transformViewControllerFormIndexToIndex(size_t from, size_t to);
    ui::Button* buttonAt(size_t index) const;
    double pagesWidth() const;

    std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
    size_t selectedIndex_ = 0;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::View> bottomSelectedView_;
    size_t curBtnCount_ = 0;
    bool bIsAnimating_ = false;
    std::shared_ptr<ui::ScrollView> contentScrollView_;
};
