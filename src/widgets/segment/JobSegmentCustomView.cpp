/*
 * Builds two segment pickers: a row of custom buttons and a styled system control. For the button
 * row, the factory stores titles, colours and font, then build creates the subviews once and
 * placeSegments positions them, again whenever layout finds a new size. Taps, setSelectIndex and
 * setDelegate all end in buttonClick, which recolours the titles, records the selection, slides
 * the indicator and tells the delegate. Buttons are tied to their titles by tag alone. The system
 * control passes its value changes to its own delegate through segClick.
 */
#include "widgets/segment/JobSegmentCustomView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/Screen.h"

#include <algorithm>

std::shared_ptr<JobSegmentCustomView> JobSegmentCustomView::initWithSegmentArrayFrame(std::vector<std::string> titles,
                                                                                       const ui::Rect& frame) {
    // The three empty optionals make the longer factory use its default colours and font.
    return initWithSegmentArrayFrameNormalColorHightLightColorSegmentFont(std::move(titles), frame, std::nullopt,
                                                                          std::nullopt, std::nullopt);
}

std::shared_ptr<JobSegmentCustomView> JobSegmentCustomView::initWithSegmentArrayFrameNormalColorHightLightColorSegmentFont(
    std::vector<std::string> titles, const ui::Rect& frame, std::optional<ui::Color> normal,
    std::optional<ui::Color> highlight, std::optional<ui::Font> font) {
    auto view = ui::make<JobSegmentCustomView>();
    view->segmentArray = std::move(titles);
    view->segmentNormalColor = normal.value_or(ColorAdditions::imNmlFontColor());
    view->segmentHighLightColor = highlight.value_or(ColorAdditions::imQvOrangeColor());
    view->segmentFont = font.value_or(FontAdditions::im32pxFont());
    view->setFrame(frame);
    // Without titles nothing is built, so indicator_ and line_ stay null; the setters and
    // buttonClick test for that, and layoutSubviews returns early.
    if (!view->segmentArray.empty()) view->build(frame);
    return view;
}

void JobSegmentCustomView::build(const ui::Rect& frame) {
    segmentBottomViewSpace = 2;
    double screenWidth = ui::Screen::main().bounds().width();
    // A zero width or height means "use the default": on a 320-point screen a zero width becomes
    // 320 - 150 = 170, and a zero height becomes 44.
    mainWidth_ = frame.width() != 0 ? frame.width() : screenWidth - 150;
    mainHeight_ = frame.height() != 0 ? frame.height() : 44;
    indicatorWidth_ = 0;
    // The widest title sets one indicator width for all segments, so a switch moves the bar
    // without resizing it.
    for (const auto& title : segmentArray)
        indicatorWidth_ = std::max(indicatorWidth_, StringSizeAdditions::imSizeWithFontConstrainedToSize(
                                                        title, segmentFont, {mainWidth_, 44}).width);
    // The frame takes the resolved size, so it agrees with mainWidth_ and mainHeight_, which
    // layoutSubviews compares with the bounds.
    setFrame({frame.x(), frame.y(), mainWidth_, mainHeight_});

    indicator_ = ui::make<ui::View>(ui::Rect{0, 0, indicatorWidth_, double(segmentBottomViewSpace)});
    indicator_->setBackgroundColor(segmentHighLightColor);
    indicator_->setHidden(!isShowSpace_);
    addSubview(indicator_);

    for (size_t i = 0; i < segmentArray.size(); ++i) {
        auto button = ui::Button::withType(ui::ButtonType::Custom);
        // The tag carries the index: buttonAt searches for kTagBase + i, and buttonClick subtracts
        // kTagBase to get i back.
        button->setTag(kTagBase + int(i));
        button->setTitle(segmentArray[i]);
        button->titleLabel().setFont(segmentFont);
        // The first title starts highlighted to match selected_, which starts at 0.
        ui::Color color = i == 0 ? segmentHighLightColor : segmentNormalColor;
        button->setTitleColor(color);
        button->setTitleColor(color, ui::StateHighlighted);
        // The buttons are this view's subviews, so they never outlive it.
        button->addTarget(this, [this](ui::Control& b) { buttonClick(static_cast<ui::Button&>(b)); }, ui::TouchDown);
        addSubview(button);
        // Dividers stand only between segments, so three titles get two of them.
        if (i > 0) {
            auto divider = ui::make<ui::View>(ui::Rect{});
            divider->setBackgroundColor(ColorAdditions::imSepLineColor());
            addSubview(divider);
            dividers_.push_back(divider);
        }
    }
    line_ = ui::make<ui::View>(ui::Rect{});
    line_->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(line_);
    placeSegments();
}

void JobSegmentCustomView::layoutSubviews() {
    const ui::Rect b = bounds();
    // No titles would mean dividing by zero in placeSegments. An unchanged size is skipped, so an
    // ordinary layout pass leaves the indicator's frame alone.
    if (segmentArray.empty() || (b.width() == mainWidth_ && b.height() == mainHeight_)) return;
    mainWidth_ = b.width();
    mainHeight_ = b.height();
    placeSegments();
}

void JobSegmentCustomView::placeSegments() {
    // With a width of 300 and three titles, s is 100: buttons start at 0, 100 and 200, and the
    // half-point dividers at 99.75 and 199.75, centred on the joins.
    const double s = mainWidth_ / double(segmentArray.size());
    for (int i = 0; i < int(segmentArray.size()); ++i)
        if (auto* button = buttonAt(i)) button->setFrame({s * i, 0, s, mainHeight_});
    for (size_t i = 0; i < dividers_.size(); ++i)
        dividers_[i]->setFrame({s * double(i + 1) - 0.25, (mainHeight_ - 22) * 0.5, 0.5, 22});
    indicator_->setFrame(indicatorFrame(selected_, indicator_->frame().height()));
    line_->setFrame({(ui::Screen::main().bounds().width() - mainWidth_) * 0.5, mainHeight_ - 0.5, mainWidth_, 0.5});
}

// Centres the bar within its segment. With s = 100, a bar 40 wide and index 1, x is 30 + 100 =
// 130; with a height of 44 and a space of 2, y is 34.
ui::Rect JobSegmentCustomView::indicatorFrame(int index, double height) const {
    const double s = mainWidth_ / double(segmentArray.size());
    return {(s - indicatorWidth_) * 0.5 + s * index, mainHeight_ - segmentBottomViewSpace - 8, indicatorWidth_, height};
}

ui::Button* JobSegmentCustomView::buttonAt(int index) const {
    for (auto& sub : subviews())
        if (sub->tag() == kTagBase + index)
            if (auto* b = dynamic_cast<ui::Button*>(sub.get())) return b;
    return nullptr;
}

// Goes through buttonClick, so a selection made in code notifies the delegate just as a tap does.
// An index out of range changes nothing.
void JobSegmentCustomView::setSelectIndex(int index) {
    if (index < 0 || index >= int(segmentArray.size())) return;
    if (auto* b = buttonAt(index)) buttonClick(*b);
}

void JobSegmentCustomView::setDelegate(std::weak_ptr<JobSegmentDelegate> delegate) {
    delegate_ = std::move(delegate);
    setSelectIndex(0);
}

void JobSegmentCustomView::setIsShowSpace(bool show) {
    isShowSpace_ = show;
    if (indicator_) indicator_->setHidden(!show);
}

void JobSegmentCustomView::setIsShowLine(bool show) {
    isShowLine_ = show;
    if (line_) line_->setHidden(!show);
}

// Clears every title before colouring the chosen one, so the previous selection need not be known.
// Choosing the current segment again still notifies the delegate.
void JobSegmentCustomView::buttonClick(ui::Button& button) {
    for (int i = 0; i < int(segmentArray.size()); ++i)
        if (auto* b = buttonAt(i)) {
            b->setTitleColor(segmentNormalColor);
            b->setTitleColor(segmentNormalColor, ui::StateHighlighted);
        }
    button.setTitleColor(segmentHighLightColor);
    button.setTitleColor(segmentHighLightColor, ui::StateHighlighted);
    int index = button.tag() - kTagBase;
    // Recorded before the animation starts, so a layout pass during the slide places the indicator
    // under the new segment.
    selected_ = index;
    if (isShowSpace_ && indicator_) {
        const ui::Rect target = indicatorFrame(index, double(segmentBottomViewSpace));
        std::weak_ptr<ui::View> weak = indicator_;
        ui::View::animate(0.3, [weak, target] {
            if (auto v = weak.lock()) v->setFrame(target);
        });
    }
    // The delegate is called last, when colours and selected_ are already up to date. The range
    // check protects the title lookup, since the index comes from the tag of whichever button was
    // passed in.
    if (auto d = delegate_.lock())
        if (index >= 0 && index < int(segmentArray.size())) d->jobSegmentSelectIndexTitle(index, segmentArray[size_t(index)]);
}

std::shared_ptr<IMSegmentController> IMSegmentController::initWithFrameSegmentTitle(const ui::Rect& frame,
                                                                                    const std::vector<std::string>& titles) {
    auto control = ui::make<IMSegmentController>(frame);
    control->setTintColor(ColorAdditions::imQvOrangeColor());
    control->layer().setCornerRadius(5);
    control->layer().setBorderWidth(1);
    control->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    control->segmentedControlStyle = 1;
    control->setTitleTextAttributes({FontAdditions::im32pxFont(), ColorAdditions::imQvOrangeColor()}, ui::StateNormal);
    control->addSegmentTitle(titles);
    // The handler holds a raw pointer because the control itself keeps the handler; a shared
    // pointer there would keep the control alive for good.
    IMSegmentController* raw = control.get();
    control->addTarget(raw, [raw](ui::Control&) { raw->segClick(); }, ui::ValueChanged);
    control->setSelectedSegmentIndex(0);
    return control;
}

void IMSegmentController::addSegmentTitle(const std::vector<std::string>& titles) {
    // Inserting at 0, 1, 2 and so on keeps the titles in the order given.
    for (size_t i = 0; i < titles.size(); ++i) insertSegmentWithTitle(titles[i], int(i), false);
}

void IMSegmentController::segClick() {
    if (auto d = delegate.lock()) d->segmentCtrSelectIndex(selectedSegmentIndex());
}
