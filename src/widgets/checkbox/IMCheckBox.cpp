/*
 * Runs a check box whose icon is a child image view and whose caption is painted by the box
 * itself. A tap goes through touchHandler to setSelected, which stores the state, tells the
 * delegate and then calls redraw to push the matching image to the icon. layoutSubviews measures
 * the caption and stores labelFrame_, which drawContent relies on, so layout has to come before
 * drawing. The delegate is held weakly and may be gone.
 */
#include "widgets/checkbox/IMCheckBox.h"

#include "ui/Animation.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

IMCheckBox::IMCheckBox() : IMCheckBox(ui::Rect()) {}

IMCheckBox::IMCheckBox(const ui::Rect& frame) : ui::View(frame) {
    normIcon_ = ui::Image::named("im_icon_checkBox_norm");
    selectedIcon_ = ui::Image::named("im_icon_checkBox_selected");
    setBackgroundColor(ui::Color::clear());
    iconView = ui::make<ui::ImageView>();
    addSubview(iconView);
    // touchHandler is virtual, so a tap reaches a derived class's version.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { touchHandler(); }));
    // Comes last because redraw uses the icon view and both images.
    redraw();
}

void IMCheckBox::setSelected(bool selected) {
    // Ends repeated calls early, so the delegate hears of real changes only.
    if (selected == selected_) return;
    selected_ = selected;
    // The state is already stored, so the delegate reads the new value; the icon is updated after
    // it returns.
    if (auto d = delegate.lock()) d->checkBoxOnSelectedChange(*this);
    redraw();
}

void IMCheckBox::touchHandler() {
    setSelected(!selected_);
    if (auto d = delegate.lock()) d->checkBoxOnTouch(*this);
}

void IMCheckBox::setLabelText(std::optional<std::string> text) {
    labelText_ = std::move(text);
    setNeedsLayout();
    redraw();
}

void IMCheckBox::setLabelColor(ui::Color c) {
    labelColor_ = c;
    redraw();
}

void IMCheckBox::setNormIcon(std::shared_ptr<ui::Image> i) {
    normIcon_ = std::move(i);
    redraw();
}

void IMCheckBox::setSelectedIcon(std::shared_ptr<ui::Image> i) {
    selectedIcon_ = std::move(i);
    redraw();
}

ui::Size IMCheckBox::measureTextSizeWithTextAndFont(const std::optional<std::string>& text, const ui::Font& font) {
    // An empty caption counts as 0 by 0, which leaves a self-sizing box 25 by 22.
    if (!text || text->empty()) return {0, 0};
    return ui::measureText(*text, font, {ui::kUnbounded, ui::kUnbounded}, ui::LineBreakMode::Clip, 1);
}

// The icon follows the state whenever it changes (the toolkit draws on demand, so the
// state is pushed to the icon view here rather than read back while drawing).
void IMCheckBox::redraw() {
    double h = bounds().height();
    iconView->setImage(selected_ ? selectedIcon_ : normIcon_);
    // Keeps the icon from sliding when this runs inside someone else's animation.
    ui::View::performWithoutAnimation(
        [&] { iconView->setFrame(ui::Rect(0, (h - kIconSize) / 2, kIconSize, kIconSize)); });
    // Runs on each redraw of a checked box, so changing the caption or an icon also replays the
    // animation.
    if (selected_ && selectedShowAnimation) showAnimationWithView(*iconView);
}

void IMCheckBox::layoutSubviews() {
    ui::Size t = measureTextSizeWithTextAndFont(labelText_, labelFont);
    if (measureSize) {
        // A caption lower than the icon is centred on it: a height of 16 gives y = 3. A taller one
        // starts at 0 and sets the box's height.
        labelFrame_ = ui::Rect(kCaptionX, t.height < kIconSize ? (kIconSize - t.height) / 2 : 0, t.width, t.height);
        ui::Size want{t.width + kCaptionX, std::max(t.height, kIconSize)};
        ui::Size old = bounds().size;
        setFrame(ui::Rect(frame().origin, want));
        // The parent is asked for a new layout just when the size really changed, so a settled box
        // does not keep requesting passes.
        if (!(old == want) && superview()) superview()->setNeedsLayout();
    } else {
        ui::Size s = bounds().size;
        labelFrame_ = ui::Rect(kCaptionX, (s.height - t.height) / 2, s.width - kCaptionX, t.height);
    }
    // Read again because the branch above may have resized the box.
    double h = bounds().height();
    iconView->setFrame(ui::Rect(0, (h - kIconSize) / 2, kIconSize, kIconSize));
}

void IMCheckBox::drawContent(cairo_t* cr) const {
    if (!labelText_ || labelText_->empty()) return;
    ui::TextLayoutOptions o;
    o.font = labelFont;
    o.maxWidth = labelFrame_.width();
    o.numberOfLines = 1;
    o.lineBreakMode = ui::LineBreakMode::Clip;
    ui::TextLayout layout(*labelText_, o);
    layout.draw(cr, labelFrame_.origin, labelFrame_.width(), labelColor_);
}

void IMCheckBox::showAnimationWithView(ui::View& view) {
    ui::Rect b = view.layer().bounds();
    std::vector<ui::AnimValue> values;
    std::vector<double> times;
    // Starts at 1 because t is a divisor. The extra size is |sin(2πt)| / t: about 6.2 points at
    // the first key, 4 near t = 0.25, 0 at t = 0.5, a smaller second swell, then 0 again at the
    // end.
    for (int i = 1; i <= 30; ++i) {
        double t = i / 30.0;
        double d = std::fabs(std::sin(2 * M_PI * t)) / t;
        values.push_back({b.x(), b.y(), b.width() + d, b.height() + d});
        // Spreads the 30 keys evenly from 0 to 1.
        times.push_back((i - 1) / 29.0);
    }
    view.layer().addAnimation(ui::Animation::keyframes("bounds", values, times, 0.5), "bounds");
}

void IMCheckBox::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    s.add(labelText_.has_value());
    if (labelText_) s.add(*labelText_);
    // selected_ is not recorded, since drawContent does not read it; the icon view shows it.
    s.add(labelFont), s.add(labelFrame_), s.add(labelColor_);
}
