/*
 * Adds the top right text, the arrow and the top line to the resume row and places them by the
 * row's current width. Each override runs the base class's step first and then adds its own.
 * Subclasses fill the views and decide whether the arrow shows.
 */
#include "positions/rows/JobPositionRowCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobPositionRowCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    otherLabel = ui::make<ui::Label>();
    otherLabel->setBackgroundColor(ui::Color::clear());
    otherLabel->setFont(FontAdditions::im26pxFont());
    otherLabel->setTextAlignment(ui::TextAlignment::Right);
    otherLabel->setTextColor(ColorAdditions::imLightGrayColor());
    contentView().addSubview(otherLabel);
    rightImageView = ui::make<ui::ImageView>(ui::Image::named("jobposition_right_arrow"));
    contentView().addSubview(rightImageView);
    topLineView = ui::make<ui::View>();
    topLineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(topLineView);
}

void JobPositionRowCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    setLineLeft(ui::Screen::main().bounds().width());
    setTextLeft(15);
}

double JobPositionRowCell::rowWidth() {
    // Before the first layout the content width is 0, which would put the right-aligned views at
    // negative x.
    const double width = contentView().bounds().width();
    return width > 0 ? width : ui::Screen::main().bounds().width();
}

void JobPositionRowCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    if (!otherLabel) return;
    const double width = rowWidth();
    // The text and the arrow both end 15 points from the right edge: in a row 375 wide they start
    // at 260 and 351.5 and end at 360.
    otherLabel->setFrame(ui::Rect(width - 15 - 100, 8.5, 100, 15));
    rightImageView->setFrame(ui::Rect(width - 15 - 8.5, (cellHeight - 16) / 2, 8.5, 16));
    topLineView->setFrame(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 0.5));
}
