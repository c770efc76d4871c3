#pragma once

#include "widgets/refresh/HyloRefreshView.h"

class HyloRefreshTableFooterView;

// The owner of a load-more footer; a last-updated answer of nullopt stands for no answer.
class HyloRefreshTableFooterDelegate {
public:
    virtual ~HyloRefreshTableFooterDelegate() = default;
    virtual void hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView&) {}
    virtual bool hyloRefreshTableFooterDataSourceIsLoading(HyloRefreshTableFooterView&) { return false; }
    virtual std::optional<double> hyloRefreshTableFooterDataSourceLastUpdated(HyloRefreshTableFooterView&) {
        return std::nullopt;
    }
};

// Sits below a scroll view's content; pulled up more than 65 points beyond the end and let
// go, it asks its delegate for the next page and holds 65 points open below while loading.
class HyloRefreshTableFooterView : public HyloRefreshView {
public:
    explicit HyloRefreshTableFooterView(const ui::Rect& frame);
    // The text colour colours both labels; the icons are the drop icons whatever the name.
    HyloRefreshTableFooterView(const ui::Rect& frame, const std::string& arrowImageName, ui::Color textColor);
    std::string typeName() const override { return "HyloRefreshTableFooterView"; }

    std::weak_ptr<HyloRefreshTableFooterDelegate> delegate;

    void hyloRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void hyloRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void hyloRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
    // d: how far the list is pulled beyond its end.
    void showSubImageByScrollOffset(double d);
    // offset y + frame height - content height.
    static double pullDistance(const ui::ScrollView& scrollView);

protected:
    std::string stateText(int state) const override;
    std::string lastUpdatePrefix() const override { return "最后加载: "; }
    std::optional<double> delegateLastUpdated() override;
    bool delegateIsLoading() override;
};
