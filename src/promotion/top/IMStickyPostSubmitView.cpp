/*
 * Builds the bottom block of a commit screen: a tip, the submit button and a tick box with a link
 * to the rules. The view commits nothing itself. A tap on the button goes to the delegate, the
 * tick box switches the button on and off, and a tap on the rule text pushes the rules screen from
 * the host view controller. Both links are weak, so without a delegate or host the tap does
 * nothing.
 */
#include "promotion/top/IMStickyPostSubmitView.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostRuleViewController.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"

std::shared_ptr<IMStickyPostSubmitView> IMStickyPostSubmitView::initWithFrameWithSubmitText(const ui::Rect& frame,
                                                                                            const std::string& title) {
    auto view = std::make_shared<IMStickyPostSubmitView>(frame, title);
    // build uses shared_from_this, which works only once a shared_ptr owns the view, so this
    // cannot move into the constructor.
    view->build();
    return view;
}

// The height in the given frame is ignored and replaced by kHeight. Position and width are kept.
IMStickyPostSubmitView::IMStickyPostSubmitView(const ui::Rect& frame, std::string submitTitle)
    : ui::View(ui::Rect{frame.origin.x, frame.origin.y, frame.size.width, kHeight}), submitTitle_(std::move(submitTitle)) {}

void IMStickyPostSubmitView::build() {
    // The children are laid out to the screen's width and not the frame's, so the view is meant to
    // span the screen.
    const double S = ui::Screen::main().size().width;
    tipLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, S - 20, 45});
    tipLabel->setFont(FontAdditions::imBigBoldFont());
    tipLabel->setTextColor(ColorAdditions::imBlackColor());
    tipLabel->setTextAlignment(ui::TextAlignment::Center);
    tipLabel->setLineBreakMode(ui::LineBreakMode::CharWrap);
    tipLabel->setNumberOfLines(2);
    addSubview(tipLabel);

    submitButton = ButtonAdditions::imButtonWithYellowColor();
    submitButton->setFrame({10, tipLabel->frame().maxY() + 10, S - 20, 40});
    submitButton->setTitle(submitTitle_);
    auto self = std::static_pointer_cast<IMStickyPostSubmitView>(shared_from_this());
    // The view owns the button and the label, so a strong pointer in their handlers would form a
    // cycle and the view would never be freed.
    std::weak_ptr<IMStickyPostSubmitView> weak = self;
    submitButton->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->sbumitHander();
    }, ui::TouchUpInside);
    addSubview(submitButton);

    const std::string ruleText = fd::Bundle::main().localizedString("business_stickypost_rule");
    const ui::Font ruleFont = FontAdditions::imSmallLevelOneFont();
    const double W = StringSizeAdditions::imSizeWithFont(ruleText, ruleFont).width;
    // Centres the box (20), the gap (10) and the text (W) as one group. With S = 320 and W = 150
    // the box starts at 70 and ends at 90, and the label runs from 100 to 250, leaving 70 on the
    // right too.
    ruleCheckBox = std::make_shared<IMCheckBox>(ui::Rect{(S - W - 20 - 10) / 2, submitButton->frame().maxY() + 10, 20, 20});
    ruleCheckBox->measureSize = false;
    // Ticked before the delegate is attached, so this first change does not reach
    // checkBoxOnSelectedChange.
    ruleCheckBox->setSelected(true);
    // This shared_ptr shares ownership with self but points at its IMCheckBoxDelegate part, so no
    // second owner count is created for the same object.
    ruleCheckBox->delegate = std::shared_ptr<IMCheckBoxDelegate>(self, static_cast<IMCheckBoxDelegate*>(self.get()));
    addSubview(ruleCheckBox);

    ruleLabel = std::make_shared<ui::Label>(
        ui::Rect{ruleCheckBox->frame().maxX() + 10, ruleCheckBox->frame().origin.y, W, 20});
    ruleLabel->setText(ruleText);
    ruleLabel->setFont(ruleFont);
    ruleLabel->setTextColor(ColorAdditions::imGrayColor());
    // Lets the label take touches, which the tap recognizer added next depends on.
    ruleLabel->setUserInteractionEnabled(true);
    ruleLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->ruleTouchHandler();
    }));
    addSubview(ruleLabel);
}

void IMStickyPostSubmitView::setTipText(const std::string& text) {
    tipText_ = text;
    tipLabel->setText(text);
    // Measures the text as one line. On a screen 320 wide the label is 300 wide, so a text of 280
    // is centred, while one of 340 has to wrap and is aligned left.
    const double width = StringSizeAdditions::imSizeWithFont(text, tipLabel->font()).width;
    tipLabel->setTextAlignment(width <= tipLabel->frame().size.width ? ui::TextAlignment::Center : ui::TextAlignment::Left);
}

void IMStickyPostSubmitView::sbumitHander() {
    if (auto d = delegate.lock()) d->submitClickHander();
}

void IMStickyPostSubmitView::ruleTouchHandler() {
    auto host = viewController.lock();
    if (!host) return;
    auto rules = std::make_shared<IMStickyPostRuleViewController>();
    // Raised just for the push and lowered right after, so the host does not keep the setting for
    // screens it pushes later.
    host->hidesBottomBarWhenPushed = true;
    if (auto* nav = host->navigationController()) nav->pushViewController(rules, true);
    host->hidesBottomBarWhenPushed = false;
}

// Submitting needs the tick: clearing the box disables the button, and ticking it again enables
// it.
void IMStickyPostSubmitView::checkBoxOnSelectedChange(IMCheckBox& box) { submitButton->setEnabled(box.selected()); }
