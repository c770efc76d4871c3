/*
 * Fills the inherited prompt label with the company wording, then adds a two-line tip and a small
 * red dot. The constructor does all of this once with fixed frames, and it calls the dot's lazy
 * getter itself, so the dot exists as soon as the view does.
 */
#include "company/photos/JobCompanyImageChooseControlView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/layout/LayoutElement.h"

JobCompanyImageChooseControlView::JobCompanyImageChooseControlView() {
    promptLabel->setText(fd::Bundle::main().localizedString("setting_company_pic"));
    promptLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    promptLabel->setFont(FontAdditions::im32pxFont());
    LayoutElement::setTop(*promptLabel, 0);
    LayoutElement::setBottom(*promptLabel, 20);

    // Leaves 15 points free on the left and 80 on the right: a 375-point screen gives a tip 280
    // points wide.
    const double width = ui::Screen::main().size().width;
    imgPromptLable = ui::make<ui::Label>(ui::Rect{15, 45, width - 95, 35});
    imgPromptLable->setTextColor(ui::Color::rgba(165 / 255.0, 165 / 255.0, 165 / 255.0, 1));
    imgPromptLable->setNumberOfLines(2);
    imgPromptLable->setFont(ui::Font::systemFont(13));
    imgPromptLable->setText("据说上传公司图片的企业都招到了人！");
    addSubview(imgPromptLable);
    redPointView()->setHidden(false);
}

std::shared_ptr<ui::View> JobCompanyImageChooseControlView::redPointView() {
    // Later calls return the same view, so a second dot is not stacked on the first.
    if (!redPoint_) {
        redPoint_ = ui::make<ui::View>(ui::Rect{85, 32, 6, 6});
        redPoint_->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
        // Half of the 6-point side, which turns the square into a circle.
        redPoint_->layer().setCornerRadius(3);
        redPoint_->setClipsToBounds(true);
        addSubview(redPoint_);
    }
    return redPoint_;
}
