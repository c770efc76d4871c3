/*
 * Builds the footer of the card from a top line, a heading, an add button and a save button,
 * placed at fixed offsets in the frame. Both buttons pass their taps to a weakly held delegate and
 * do nothing once it is gone. Follow-up rows are IMFollowView subviews that are not added here;
 * the drawing counts them to join neighbours with a vertical line, and the drawn state records the
 * same test.
 */
#include "customers/card/IMAddPeopleFootView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "customers/follow/IMFollowView.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"
#include "ui/DrawnState.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/buttons/IMButtons.h"

#include <cairo.h>

double IMAddPeopleFootView::initialHeight() { return ui::Screen::main().size().height < 568 ? 200 : 270; }

IMAddPeopleFootView::IMAddPeopleFootView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    const double width = frame.width();
    auto line = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(line);

    titleLabel = ui::make<ui::Label>(ui::Rect(15, 10, 150, 25));
    titleLabel->setText(fd::Bundle::main().localizedString("follow_lable_text"));
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setFont(FontAdditions::im34pxFont());
    addSubview(titleLabel);

    addFollowBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    addFollowBtn->setFrame(ui::Rect(width - 110, 5, 100, 35));
    addFollowBtn->setTitle("添加跟进", ui::StateNormal);
    addFollowBtn->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
    addFollowBtn->setImage(ui::Image::named("addCoutomerYellow"), ui::StateNormal);
    addFollowBtn->setImageEdgeInsets({0, -15, 0, 0});
    addFollowBtn->addTarget(
        this,
        [this](ui::Control&) {
            if (auto d = delegate.lock()) d->addFollowRecord(*addFollowBtn);
        },
        ui::TouchUpInside);
    addSubview(addFollowBtn);

    saveBtn = IMCustomButton::buttonWithCUstomTypeWithFrameWithTitle(2, ui::Rect(10, frame.height() - 65, width - 20, 45), "保存");
    saveBtn->addTarget(
        this,
        [this](ui::Control&) {
            if (auto d = delegate.lock()) d->clickSave(*saveBtn);
        },
        ui::TouchUpInside);
    addSubview(saveBtn);
}

// Repeats the constructor's placement with the current bounds, for use after the height has
// changed. At a height of 270 the button's top is at 205.
void IMAddPeopleFootView::placeSaveButton() {
    saveBtn->setFrame(ui::Rect(10, bounds().height() - 65, bounds().width() - 20, 45));
}

void IMAddPeopleFootView::drawContent(cairo_t* cr) const {
    size_t rows = 0;
    for (const auto& sub : subviews())
        if (dynamic_cast<const IMFollowView*>(sub.get())) ++rows;
    // A single row has no neighbour to be joined to.
    if (rows < 2) return;
    const ui::Color c = ColorAdditions::colorWithStringColorAlpha("#d4d5d6", 1);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_set_line_width(cr, 2);
    // Rows are taken to be 80 points apart, and n rows get n - 1 segments: three rows give 56 to
    // 120 and 136 to 200.
    for (size_t i = 0; i + 1 < rows; ++i) {
        cairo_move_to(cr, 17, 56 + 80.0 * i);
        cairo_line_to(cr, 17, 120 + 80.0 * i);
    }
    cairo_stroke(cr);
}

void IMAddPeopleFootView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // One flag per subview, in order, because drawContent depends on how many of them are
    // follow-up rows.
    for (const auto& sub : subviews()) s.add(dynamic_cast<const IMFollowView*>(sub.get()) != nullptr);
}
