/*
 * Gives the shared tick cell the font and colours of the course list and puts its separator at the
 * bottom of the row.
 */
#include "positions/optimize/course/JobOptimizeCourseViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

JobOptimizeCourseViewCell::JobOptimizeCourseViewCell(const std::string& reuseIdentifier)
    : JobOptimizeTickCell(reuseIdentifier) {
    titleLabel->setFont(ui::Font::systemFont(13));
    titleLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1B1B1B", 1));
    lineView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#E1E2E3", 1));
}

// The line follows the row height, at 43.5 for a row of 44, but takes its width from the screen,
// not from the cell.
ui::Rect JobOptimizeCourseViewCell::lineFrame(double, double height) const {
    return ui::Rect(15, height - 0.5, ui::Screen::main().bounds().width() - 15, 0.5);
}
