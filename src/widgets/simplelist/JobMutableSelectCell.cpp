/*
 * Builds the check box once, then on each layout centres it vertically and copies the row's
 * isSelected into it, so a changed choice shows after the next layout.
 */
#include "widgets/simplelist/JobMutableSelectCell.h"

#include "ui/Button.h"
#include "ui/Image.h"

JobMutableSelectCell::JobMutableSelectCell(const std::string& reuseIdentifier) : JobBaseSelectCell(reuseIdentifier) {
    checkButton = ui::make<ui::Button>();
    // The row takes the touches.
    checkButton->setUserInteractionEnabled(false);
    checkButton->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    checkButton->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    contentView().addSubview(checkButton);
    const auto image = checkButton->image(ui::StateNormal);
    // The icon starts at 15, so 30 leaves the same gap after it: an icon 20 wide ends at 35 and
    // the title starts at 50.
    setTextLeft((image ? image->size().width : 0) + 30);
}

void JobMutableSelectCell::layoutSubviews() {
    const auto image = checkButton->image(ui::StateNormal);
    const ui::Size side = image ? image->size() : ui::Size(0, 0);
    JobBaseSelectCell::layoutSubviews();
    checkButton->setFrame(ui::Rect(15, (cellHeight() - side.height) / 2, side.width, side.height));
    if (cellData) checkButton->setSelected(cellData->isSelected);
}
