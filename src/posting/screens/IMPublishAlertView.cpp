/*
 * Builds and paints a rounded panel with a prompt label, a progress bar and a cancel button. The
 * label and button are subviews placed in layoutSubviews(), while the background, bar and
 * separator are painted in drawContent() from the bounds and progress. A press on the button is
 * passed on to the delegate, if one is still alive.
 */
#include "posting/screens/IMPublishAlertView.h"

#include "ui/DrawnState.h"
#include "ui/Path.h"

#include <cairo.h>

namespace {

// Colour components are given as 0 to 255 and divided down to cairo's 0 to 1 range.
void strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2, double width, double r, double g, double b,
                bool round) {
    cairo_set_source_rgba(cr, r / 255, g / 255, b / 255, 1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

}  // namespace

std::shared_ptr<IMPublishAlertView> IMPublishAlertView::initWithFrame(const ui::Rect& frame) {
    auto panel = ui::make<IMPublishAlertView>(frame);
    panel->setBackgroundColor(ui::Color::clear());
    panel->promptLabel = ui::make<ui::Label>();
    panel->promptLabel->setFont(ui::Font::systemFont(15));
    panel->promptLabel->setTextColor(ui::Color::rgba(169 / 255.0, 169 / 255.0, 169 / 255.0, 1));
    panel->cancelButton = ui::make<ui::Button>();
    panel->cancelButton->setFrame(ui::Rect(0, 0, 60, 25));
    panel->cancelButton->setTitle("取消");
    panel->cancelButton->setTitleColor(ui::Color::rgba(0, 122 / 255.0, 1, 1), ui::StateNormal);
    // The panel owns the button and the button's handler needs the panel, so the handler holds it
    // weakly; a strong pointer would keep both alive in a cycle.
    std::weak_ptr<IMPublishAlertView> weak = std::static_pointer_cast<IMPublishAlertView>(panel->shared_from_this());
    panel->cancelButton->addTarget(panel.get(), [weak](ui::Control&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto receiver = self->delegate.lock()) receiver->alertViewOnCancel();
    }, ui::TouchUpInside);
    panel->addSubview(panel->promptLabel);
    panel->addSubview(panel->cancelButton);
    panel->setNeedsLayout();
    return panel;
}

void IMPublishAlertView::setText(const std::string& prompt) {
    text = prompt;
    promptLabel->setText(prompt);
    // layoutSubviews() reuses the label's current size and sets only its position, so the label
    // must be sized to the new text first.
    promptLabel->sizeToFit();
    setNeedsLayout();
}

void IMPublishAlertView::layoutSubviews() {
    ui::View::layoutSubviews();
    double width = bounds().width(), height = bounds().height();
    // Centred, with 10 points left below. A 300 by 150 panel puts the button at x 120, y 115.
    cancelButton->setFrame(ui::Rect((width - 60) / 2, height - 10 - 25, 60, 25));
    ui::Rect label = promptLabel->frame();
    promptLabel->setFrame(ui::Rect(20, 35, label.width(), label.height()));
}

void IMPublishAlertView::drawContent(cairo_t* cr) const {
    double width = bounds().width();
    ui::Path::roundedRect(bounds(), 5).apply(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    strokeLine(cr, 20, 20, width - 20, 20, 5, 199, 199, 199, true);
    // Painted over the grey track from the same start. In a panel 300 wide, progress 0.5 ends the
    // bar at (300 - 40) * 0.5 + 20 = 150, and progress 1 ends it at 280, where the track ends.
    strokeLine(cr, 20, 20, barEndX(), 20, 5, 0, 122, 255, true);
    // Repeats the button's top edge from layoutSubviews(), so the separator stays 10 points above
    // the button; change both together.
    double y = bounds().height() - 10 - 25;
    strokeLine(cr, 0, y - 10, width, y - 10, 1, 199, 199, 199, false);
}

void IMPublishAlertView::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // The bar's length depends on progress, which the state added by the base view knows nothing
    // of.
    s.add(progress);
}
