#pragma once

#include "widgets/refresh/HyloRefreshView.h"

#include <functional>

class HyloRefreshTableHeaderView;

// The owner of a pull-to-refresh header. A last-updated answer of nullopt stands for a
// delegate that does not answer (the label is then emptied).
class HyloRefreshTableHeaderDelegate {
public:
    virtual ~HyloRefreshTableHeaderDelegate() = default;
    virtual void hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView&) {}
    virtual bool hyloRefreshTableHeaderDataSourceIsLoading(HyloRefreshTableHeaderView&) { return false; }
    virtual std::optional<double> hyloRefreshTableHeaderDataSourceLastUpdated(HyloRefreshTableHeaderView&) {
        return std::nullopt;
    }
};

// Sits above a scroll view's content; pulled down 65 points or more and let go, it asks its
// delegate for a refresh and holds 60 points open while loading. The owner forwards the
// scroll view's drag calls to it.
class HyloRefreshTableHeaderView : public HyloRefreshView {
public:
    explicit HyloRefreshTableHeaderView(const ui::Rect& frame);
    std::string typeName() const override { return "HyloRefreshTableHeaderView"; }

    std::weak_ptr<HyloRefreshTableHeaderDelegate> delegate;
    // Set when the owning screen is left: the delayed finish then does nothing.
    bool bFreed = false;

    void hyloRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void hyloRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    // Shows "刷新完成", then after 1 s closes the inset and returns to normal.
    void hyloRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
    void delayToHyloRefreshScrollViewDataSourceDidFinishedLoading(const std::weak_ptr<ui::ScrollView>& scrollView);
    // Closes the inset at once (no text, no delay); when the animation finished, `finish`
    // runs and the state becomes normal.
    void hyloRefreshScrollViewDataSourceDidFinishedLoadingExt(ui::ScrollView& scrollView,
                                                              std::function<void()> finish);
    void showSubImageByScrollOffset(double y);

protected:
    std::string stateText(int state) const override;
    std::string lastUpdatePrefix() const override { return "最后更新: "; }
    std::optional<double> delegateLastUpdated() override;
    bool delegateIsLoading() override;
};
