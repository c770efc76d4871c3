/*
 * Draws the feed's tappable title with its arrow, and a menu of two entries. The two views do not
 * know each other: the title reports a tap through tapBlock and the menu a choice through
 * clickBlock, so their owner has to connect them. Each keeps its own state, isUp_ for the arrow
 * and isShow for the menu, and changes it without asking the other.
 */
#include "circle/feed/JobCircleTitleViews.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "circle/support/CircleLayout.h"
#include "ui/Animation.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"
#include "widgets/overlay/OverlaySupport.h"

#include <algorithm>
#include <cmath>

JobCircleNavigationClickView::JobCircleNavigationClickView(const ui::Rect& frame)
    : ui::View(frame), infoLabel_(std::make_shared<ui::Label>()), indicatorView_(std::make_shared<ui::ImageView>()) {
    infoLabel_->setFont(FontAdditions::im32pxFont());
    infoLabel_->setTextAlignment(ui::TextAlignment::Center);
    // The tap recognizer sits on the label, which must accept touches for it to fire.
    infoLabel_->setUserInteractionEnabled(true);
    infoLabel_->setAccessibilityLabel("circle_title");
    infoLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tapAction(); }));
    indicatorView_->setImage(ui::Image::named("JobCircle_TopSelectArrow"));
    infoLabel_->addSubview(indicatorView_);
    addSubview(infoLabel_);
}

ui::Size JobCircleNavigationClickView::getStrSizeWithStringWithFontWithMaxHeigtWithMaxWidth(const std::string& text,
                                                                                          const ui::Font& font,
                                                                                          double maxHeight,
                                                                                          double maxWidth) {
    const ui::Size measured = ui::measureText(text, font, {maxWidth, ui::kUnbounded}, ui::LineBreakMode::CharWrap);
    return {std::min(measured.width, maxWidth), std::min(maxHeight, measured.height)};
}

// The arrow state flips before tapBlock runs, so a block that reads isUp sees the new value.
void JobCircleNavigationClickView::tapAction() {
    animationAction();
    if (tapBlock) tapBlock();
}

// isUp_ says which way the next call turns the arrow: it starts true, so the first call rotates by
// half a turn and the second returns to the start.
void JobCircleNavigationClickView::animationAction() {
    const bool up = isUp_;
    auto arrow = indicatorView_;
    ui::View::animate(0.3, [arrow, up] {
        arrow->setTransform(up ? ui::AffineTransform::rotation(M_PI) : ui::AffineTransform::identity());
    });
    isUp_ = !isUp_;
}

void JobCircleNavigationClickView::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // The arrow begins 5 points after the centred text. With w = 200 and a text 64 wide, the text
    // ends at 132 and the arrow's centre is 32 + 100 + 5 + 5 = 142; being 10 wide, the arrow
    // starts at 137.
    const double t = getStrSizeWithStringWithFontWithMaxHeigtWithMaxWidth(
                         infoLabel_->text(), ui::Font::systemFont(16), 15, 2 * CircleLayout::screenWidth() / 3 - 40)
                         .width;
    infoLabel_->setFrame({0, (h - 15) / 2, w, 15});
    indicatorView_->setBounds({0, 0, 10, 7});
    indicatorView_->setCenter({t / 2 + w / 2 + 5 + 5, (15 - 7) / 2.0 + 3.5});
}

JobCircleTopSelectView::JobCircleTopSelectView()
    : contentView_(std::make_shared<ui::ImageView>()),
      separator_(std::make_shared<ui::ImageView>()),
      allStateBtn_(std::make_shared<ui::Button>()),
      myStateBtn_(std::make_shared<ui::Button>()) {
    const double w = CircleLayout::screenWidth();
    setFrame({(w - 122) / 2, 54, 122, 72});
    setBackgroundColor(ui::Color::clear());
    contentView_->setFrame(bounds());
    contentView_->setImage(ui::Image::named("JobCircle_TopSelect_BGView"));
    allStateBtn_->setTitle("全部动态");
    allStateBtn_->titleLabel().setFont(ui::Font::systemFont(13));
    allStateBtn_->setFrame({0, 12, 122, 30});
    allStateBtn_->setTitleColor(ColorAdditions::imQvOrangeColor());
    separator_->setFrame({0, 12 + 30 + 0.5, 122, 0.5});
    separator_->setBackgroundColor(ui::Color::white(191 / 255.0));
    myStateBtn_->setTitle("我的动态");
    myStateBtn_->titleLabel().setFont(ui::Font::systemFont(13));
    myStateBtn_->setFrame({0, 30 + 12 + 1, 122, 30});
    myStateBtn_->setTitleColor(ui::Color::white(128 / 255.0));
    for (auto* button : {allStateBtn_.get(), myStateBtn_.get()})
        button->addTarget(this, [this](ui::Control& sender) { clickAction(static_cast<ui::Button*>(&sender)); },
                          ui::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{contentView_, allStateBtn_, separator_,
                                                                            myStateBtn_})
        addSubview(view);
}

void JobCircleTopSelectView::showOrHideMenu() {
    const bool shown = isShow;
    showMenu(!shown);
    setHidden(shown);
    isShow = !shown;
}

void JobCircleTopSelectView::showMenu(bool show) {
    // These are affine matrices: all zeros shrinks the menu to nothing and the identity shows it
    // whole. The layer's own transform is not changed, so the animation must stay and fill
    // forwards, or its end state would be lost after 0.2 s.
    const ui::AnimValue none{0, 0, 0, 0, 0, 0}, whole{1, 0, 0, 1, 0, 0};
    auto animation = ui::Animation::basic("transform", show ? none : whole, show ? whole : none, 0.2);
    animation->removedOnCompletion = false;
    animation->fillForwards = true;
    layer().addAnimation(animation, "scale");
}

// A sender other than the first button counts as the second entry. clickBlock runs even for the
// entry already chosen, and before the menu closes. isShow is set to false outright, so the next
// showOrHideMenu opens the menu.
void JobCircleTopSelectView::clickAction(const ui::Button* sender) {
    const bool all = sender == allStateBtn_.get();
    const auto orange = ColorAdditions::imQvOrangeColor(), grey = ui::Color::white(128 / 255.0);
    allStateBtn_->setTitleColor(all ? orange : grey);
    myStateBtn_->setTitleColor(all ? grey : orange);
    if (clickBlock) clickBlock(all ? 0 : 1);
    setHidden(true);
    showMenu(false);
    isShow = false;
}
