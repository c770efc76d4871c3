#pragma once

#include "widgets/checkbox/IMCheckBox.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}  // namespace ui
class IMBaseViewController;

class IMStickyPostSubmitDelegate {
public:
    virtual ~IMStickyPostSubmitDelegate() = default;
    virtual void submitClickHander() = 0;
};

// The foot bar of the buying views: a tip, the submit button, and the box that accepts the
// rules (ticked at first; the button works only while it is) with the link to the rules page.
class IMStickyPostSubmitView : public ui::View, public IMCheckBoxDelegate {
public:
    static constexpr double kHeight = 130;

    // Takes the frame's origin and width; the height is always 130.
    static std::shared_ptr<IMStickyPostSubmitView> initWithFrameWithSubmitText(const ui::Rect& frame,
                                                                               const std::string& submitTitle);
    IMStickyPostSubmitView(const ui::Rect& frame, std::string submitTitle);
    std::string typeName() const override { return "IMStickyPostSubmitView"; }

    std::weak_ptr<IMStickyPostSubmitDelegate> delegate;
    std::weak_ptr<IMBaseViewController> viewController;

    const std::string& submitTitle() const { return submitTitle_; }
    const std::string& tipText() const { return tipText_; }
    void setTipText(const std::string& text);

    std::shared_ptr<ui::Label> tipLabel;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<IMCheckBox> ruleCheckBox;
    std::shared_ptr<ui::Label> ruleLabel;

    void sbumitHander();
    void ruleTouchHandler();
    void checkBoxOnSelectedChange(IMCheckBox& box) override;
    void checkBoxOnTouch(IMCheckBox&) override {}

private:
    void build();
    std::string submitTitle_;
    std::string tipText_;
};
