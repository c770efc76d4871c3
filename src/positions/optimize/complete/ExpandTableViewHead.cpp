/*
 * Shows the head of a foldable section and reports taps on it. Heads come from initWithFrame,
 * which runs build so that the label and tap recognizer exist before setHeadData or a layout pass
 * needs them. The title goes through the label, while background, lines and chevron are painted by
 * drawContent from the same shared data. A tap only informs the delegate, which has to flip expand
 * and refresh the table.
 */
#include "positions/optimize/complete/ExpandTableViewHead.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Text.h"
#include "ui/AttributedString.h"
#include "ui/DrawnState.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"

#include <cairo.h>

std::shared_ptr<ExpandTableViewHead> ExpandTableViewHead::initWithFrame(const ui::Rect& frame) {
    auto head = ui::make<ExpandTableViewHead>(frame);
    head->build();
    return head;
}

void ExpandTableViewHead::build() {
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::im32pxFont());
    titleLabel->setBackgroundColor(ui::Color::clear());
    addSubview(titleLabel);
    // The view holds the recognizer, so a strong pointer in its callback would form a cycle and
    // keep the head alive.
    std::weak_ptr<ExpandTableViewHead> weak = std::static_pointer_cast<ExpandTableViewHead>(shared_from_this());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->tapped();
    }));
}

void ExpandTableViewHead::setHeadData(std::shared_ptr<JobOptimizeCompleteViewCellData> data) {
    headData_ = std::move(data);
    const std::string title = headData_ ? headData_->title : std::string();
    ui::AttributedString text(title, ui::TextAttributes{ColorAdditions::imDarkGrayColor(), FontAdditions::im32pxFont()});
    if (headData_ && !headData_->positionCount.empty()) {
        // find counts bytes, but the range is in UTF-16 units. In the UTF-8 title "刷新12个职位" the
        // count "12" sits at byte 6, while the range becomes start 2, length 2.
        const auto at = title.find(headData_->positionCount);
        if (at != std::string::npos) {
            ui::TextAttributes orange;
            orange.foreground = ColorAdditions::imQvOrangeColor();
            text.addAttributes(orange, ui::TextRange{fd::utf16Length(title.substr(0, at)),
                                                     fd::utf16Length(headData_->positionCount)});
        }
    }
    titleLabel->setAttributedText(text);
    setNeedsLayout();
}

void ExpandTableViewHead::layoutSubviews() {
    titleLabel->sizeToFit();
    const ui::Size size = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(15, (bounds().height() - size.height) / 2, size.width, size.height));
}

void ExpandTableViewHead::drawContent(cairo_t* cr) const {
    const double w = bounds().width(), h = bounds().height();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    const ui::Color line = ColorAdditions::colorWithStringColorAlpha("#E1E2E3", 1);
    cairo_set_source_rgba(cr, line.r, line.g, line.b, line.a);
    cairo_set_line_width(cr, 1);
    // Centred on 0.5, the 1-wide stroke fills the strip from 0 to 1 instead of straddling the
    // edge.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, w, 0.5);
    cairo_stroke(cr);
    if (headData_) {
        cairo_set_line_width(cr, 1.5);
        // On a head 320 by 40 the open chevron runs (285, 25), (295, 15), (305, 25); the folded
        // one is its mirror image about the middle.
        if (headData_->expand) {
            cairo_move_to(cr, w - 35, h / 2 + 5);
            cairo_line_to(cr, w - 25, h / 2 - 5);
            cairo_line_to(cr, w - 15, h / 2 + 5);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, w - 35, h / 2 - 5);
            cairo_line_to(cr, w - 25, h / 2 + 5);
            cairo_line_to(cr, w - 15, h / 2 - 5);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, 0, h - 0.5);
            cairo_line_to(cr, w, h - 0.5);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void ExpandTableViewHead::tapped() {
    if (auto d = delegate.lock()) d->headOnTouchAndSection(*this, section);
}

void ExpandTableViewHead::addDrawnState(ui::DrawnState& s) const {
    ui::View::addDrawnState(s);
    // The flag is added beside the pointer because a tap flips expand inside the same object,
    // leaving the pointer unchanged.
    s.add(headData_.get()), s.add(headData_ && headData_->expand);
}
