/*
 * Gives the shared tick cell the look of the result list, with its own fonts, colours and
 * separator position.
 */
#include "positions/optimize/complete/JobOptimizeCompleteViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

JobOptimizeCompleteViewCell::JobOptimizeCompleteViewCell(const std::string& reuseIdentifier)
    : JobOptimizeTickCell(reuseIdentifier) {
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    titleLabel->setFont(FontAdditions::im32pxFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
}

// The line ends at 42.5 + 0.5 = 43, the row height set by the controller, so the passed height is
// not needed.
ui::Rect JobOptimizeCompleteViewCell::lineFrame(double width, double) const { return ui::Rect(15, 42.5, width - 15, 0.5); }
