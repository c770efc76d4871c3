/*
 * Draws a feature row as one picture with a translucent black layer of the same frame above it.
 * The image name is only stored when set; the picture is loaded in the layout pass, so a changed
 * name needs a layout request.
 */
#include "workbench/funcpages/IMFuncListTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace {
ui::Rect pictureFrame() {
    const double W = ui::Screen::main().size().width;
    // Scaled from a width of 320: at 375 the picture is about 342 wide and 158 high, starting 29
    // from the top.
    const double width = W * 292 / 320;
    return ui::Rect((W - width) / 2, W * 25 / 320, width, W * 135 / 320);
}
}  // namespace

IMFuncListTableViewCell::IMFuncListTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const ui::Color background = ColorAdditions::colorWithStringColorAlpha("#f5f1eb", 1);
    setBackgroundColor(background);
    contentView().setBackgroundColor(background);
    imgView = ui::make<ui::ImageView>(pictureFrame());
    contentView().addSubview(imgView);
    maskView = ui::make<ui::View>(pictureFrame());
    maskView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.2));
    maskView->setHidden(true);
    contentView().addSubview(maskView);
}

void IMFuncListTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    imgView->setFrame(pictureFrame());
    maskView->setFrame(pictureFrame());
    // An empty name leaves the previous picture in place, which matters for a reused cell.
    if (!imageName.empty()) imgView->setImage(ui::Image::named(imageName));
}

void IMFuncListTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    maskView->setHidden(!highlighted);
}
