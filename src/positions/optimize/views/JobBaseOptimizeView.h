#pragma once

#include "widgets/layout/Group.h"

#include <memory>
#include <string>

class JobBaseOptimizeView;
class JobOptimizeButton;
class JobTagUILabel;

class JobBaseOptimizeViewDelegate {
public:
    virtual ~JobBaseOptimizeViewDelegate() = default;
    virtual void optimizeButtonTapHandlerWithOptimizeView(JobBaseOptimizeView& view) { (void)view; }
};

// Base of the optimisation banner: a white box with a centred title (which may carry a red dot)
// and the big optimise button, whose taps go to the delegate.
class JobBaseOptimizeView : public Group {
public:
    static std::shared_ptr<JobBaseOptimizeView> initWithFrame(const ui::Rect& frame);
    using Group::Group;
    std::string typeName() const override { return "JobBaseOptimizeView"; }

    void setDelegate(std::weak_ptr<JobBaseOptimizeViewDelegate> d) { delegate = std::move(d); }
    const std::shared_ptr<JobOptimizeButton>& optimizeButton() const { return optimizeButton_; }
    const std::shared_ptr<JobTagUILabel>& titleLabel() const { return titleLabel_; }

    const std::string& titleText() const { return titleText_; }
    // Sizes the title to its text and lays a 0.5-point line along the banner's bottom.
    void setTitleText(const std::string& text);
    bool showTag() const;
    void setShowTag(bool show);

    // What a tap on the optimise button does.
    void optimizeButtonTapped();

    std::weak_ptr<JobBaseOptimizeViewDelegate> delegate;

protected:
    // Builds the children; subclasses build theirs after calling it.
    virtual void build();

private:
    std::shared_ptr<JobOptimizeButton> optimizeButton_;
    std::shared_ptr<JobTagUILabel> titleLabel_;
    std::shared_ptr<ui::View> bottomLine_;
    std::string titleText_;
};
