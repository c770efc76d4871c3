#pragma once

#include "ui/View.h"

#include <memory>

// A screen that ends the typing when its dimming view is tapped.
class JobSearchCancelling {
public:
    virtual ~JobSearchCancelling() = default;
    virtual void cancelSearch() = 0;
};

// The dimming view under the keyboard (black at half opacity), and the base of the search
// home's panels, which set their own looks. A tap calls the parent's cancelSearch when the
// parent is a JobSearchCancelling.
class JobSearchCustomBlackView : public ui::View {
public:
    using ui::View::View;
    static std::shared_ptr<JobSearchCustomBlackView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobSearchCustomBlackView"; }

    void setParentViewCtr(std::weak_ptr<JobSearchCancelling> parent) { parentViewCtr = std::move(parent); }
    std::weak_ptr<JobSearchCancelling> parentViewCtr;

    void tapped();

protected:
    // Black at 0.5 with the one-tap recogniser.
    void setUpBlack();
};
