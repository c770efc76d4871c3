/*
 * Extends the base optimisation table with a remark under the banner and a fixed footer.
 * initWithFrame runs build, which lets the base class make the banner and header container first
 * and then hangs the remark box into that container. layoutSubviews adds up the heights of banner
 * and remark and gives the table its header again when the sum changes.
 */
#include "positions/optimize/complete/JobOptimizeCompleteView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/layout/Group.h"
#include "widgets/layout/LayoutElement.h"
#include "widgets/layout/VBox.h"

std::shared_ptr<JobOptimizeCompleteView> JobOptimizeCompleteView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobOptimizeCompleteView>(frame);
    view->build();
    return view;
}

void JobOptimizeCompleteView::build() {
    JobBaseTableView::build();
    const double width = ui::Screen::main().bounds().width();
    optimizeView()->setShowCustomOptimizeButton(false);
    optimizeView()->optimizeButton()->setButtonState(4);

    remarkLabelBox = ui::make<VBox>(ui::Rect(0, kBannerHeight, width, kRemarkHeight));
    remarkLabelBox->setPaddingTop(10);
    remarkLabelBox->setPaddingLeft(15);
    remarkLabelBox->setBackgroundColor(ColorAdditions::imLightBkgColor());
    LayoutElement::setTop(*remarkLabelBox, kBannerHeight);
    LayoutElement::setLeft(*remarkLabelBox, 0);
    LayoutElement::setRight(*remarkLabelBox, 0);
    LayoutElement::setIncludeInLayout(*remarkLabelBox, true);
    remarkLabel = ui::make<ui::Label>(ui::Rect(0, 0, width, 30));
    remarkLabel->setFont(FontAdditions::im26pxFont());
    remarkLabel->setTextColor(ColorAdditions::imLightGrayColor());
    remarkLabel->setText("已经成功帮您优化以下项目：");
    LayoutElement::setIncludeInLayout(*remarkLabel, true);
    remarkLabelBox->addSubview(remarkLabel);
    headerContentView()->addSubview(remarkLabelBox);

    tableFootContentView = ui::make<ui::View>(ui::Rect(0, 0, width, 50));
    tableFootContentView->setBackgroundColor(ui::Color::whiteColor());
    // The label is centred in the 50-high footer: 12.5 above, 25 of text, 12.5 below.
    footRemarkLabel = ui::make<ui::Label>(ui::Rect(0, 12.5, width, 25));
    footRemarkLabel->setFont(FontAdditions::im28pxFont());
    footRemarkLabel->setTextColor(ColorAdditions::imLightGrayColor());
    footRemarkLabel->setTextAlignment(ui::TextAlignment::Center);
    footRemarkLabel->setText("升级为VIP用户获得更多优化特权！");
    tableFootContentView->addSubview(footRemarkLabel);
    setTableFooterView(tableFootContentView);
    // This first pass sizes the header and installs it in the table, now that the remark box
    // exists.
    layoutSubviews();
}

bool JobOptimizeCompleteView::showRemarkLabelBox() const { return remarkLabelBox && !remarkLabelBox->isHidden(); }

// Hiding changes no frame, so the header keeps its height and the rows below do not move. The box
// must have been built.
void JobOptimizeCompleteView::setShowRemarkLabelBox(bool show) { remarkLabelBox->setHidden(!show); }

void JobOptimizeCompleteView::layoutSubviews() {
    JobBaseTableView::layoutSubviews();
    // A pass that comes before build has made the remark box has nothing to measure yet.
    if (!remarkLabelBox || !headerContentView()) return;
    // The remark's room counts even when it is hidden.
    const double height = optimizeView()->frame().height() + remarkLabelBox->frame().height();
    // The frame is set on each pass so that the width follows the table, even when the height
    // stays the same.
    headerContentView()->setFrame(ui::Rect(0, 0, bounds().width(), height));
    // headerHeight_ starts at 0, so the first real height installs the header; later passes with
    // an equal sum skip it.
    if (height != headerHeight_) {
        headerHeight_ = height;
        setTableHeaderView(headerContentView());
    }
}
