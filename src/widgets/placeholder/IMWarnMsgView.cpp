/*
 * Lays out a picture with a wrapped message below it, once, in the constructor; the label's place
 * and width follow from the picture's size.
 */
#include "widgets/placeholder/IMWarnMsgView.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

IMWarnMsgView::IMWarnMsgView(const ui::Rect& frame, std::shared_ptr<ui::Image> picture, const std::string& title)
    : ui::View(frame), titleStr(title), img(std::move(picture)) {
    ui::Size size = img ? img->size() : ui::Size{0, 0};
    imgView = ui::make<ui::ImageView>(ui::Rect(0, 0, size.width, size.height));
    imgView->setImage(img);
    // This centre puts the picture's top at 100. In a frame 320 wide, a 200 x 100 picture starts
    // at x 60, and the label gets x 40, y 220 and width 240.
    imgView->setCenter({frame.width() / 2, size.height / 2 + 100});
    addSubview(imgView);
    ui::Rect p = imgView->frame();
    labTitle = ui::make<ui::Label>(ui::Rect(p.x() - 20, p.y() + p.height() + 20, size.width + 40, 0));
    labTitle->setText(title);
    labTitle->setTextAlignment(ui::TextAlignment::Center);
    labTitle->setFont(ui::Font::systemFont(14));
    labTitle->setTextColor(ColorAdditions::imMidLightGrayColor());
    labTitle->setNumberOfLines(0);
    labTitle->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Measured only after text, font and wrapping are set, since the height depends on them.
    double height = labTitle->sizeThatFits(ui::Size{size.width + 40, ui::kUnbounded}).height;
    ui::Rect l = labTitle->frame();
    labTitle->setFrame(ui::Rect(l.x(), l.y(), l.width(), height));
    addSubview(labTitle);
}
