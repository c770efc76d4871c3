/*
 * Fills a table's header with a box of two figures and a caption strip, below the banner that
 * comes from the base class. build() creates both parts with zero figures, the two setters rewrite
 * the figures later, and layoutSubviews() adds up the three heights and installs the header again
 * when the sum changes. The setters write to labels made in build(), so they must come after it.
 */
#include "positions/optimize/customized/JobOptimizeCustomizedView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "positions/optimize/customized/JobOptimizeCustomizedItemView.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/layout/Group.h"
#include "widgets/layout/LayoutElement.h"
#include "widgets/layout/VBox.h"

namespace {

constexpr const char* kFigureColour = "#FF7700";

std::shared_ptr<ui::Label> figureLabel(double width) {
    auto label = ui::make<ui::Label>(ui::Rect(0, 0, width, 25));
    label->setFont(FontAdditions::im26pxFont());
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    LayoutElement::setIncludeInLayout(*label, true);
    return label;
}

}  // namespace

std::shared_ptr<JobOptimizeCustomizedView> JobOptimizeCustomizedView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobOptimizeCustomizedView>(frame);
    view->build();
    return view;
}

void JobOptimizeCustomizedView::build() {
    JobBaseTableView::build();
    separatorStyle = ui::TableViewSeparatorStyle::None;
    const double width = ui::Screen::main().bounds().width();

    countBox = ui::make<VBox>(ui::Rect(0, kBannerHeight, width, kCountBoxHeight));
    // The top padding of 10 and two labels of 25 use up kCountBoxHeight (10 + 25 + 25 = 60), so a
    // taller label or a third one needs a larger constant.
    countBox->setPaddingTop(10);
    countBox->setPaddingLeft(15);
    LayoutElement::setTop(*countBox, kBannerHeight);
    LayoutElement::setLeft(*countBox, 0);
    LayoutElement::setRight(*countBox, 0);
    LayoutElement::setIncludeInLayout(*countBox, true);
    viewCountLabel = figureLabel(width);
    recordCountLabel = figureLabel(width);
    countBox->addSubview(viewCountLabel);
    countBox->addSubview(recordCountLabel);
    headerContentView()->addSubview(countBox);
    setViewCount(0);
    setRecordCount(0);

    itemView = JobOptimizeCustomizedItemView::initWithFrame(
        ui::Rect(0, kBannerHeight + kCountBoxHeight, width, JobOptimizeCustomizedItemView::kHeight));
    LayoutElement::setTop(*itemView, kBannerHeight + kCountBoxHeight);
    LayoutElement::setLeft(*itemView, 0);
    LayoutElement::setRight(*itemView, 0);
    LayoutElement::setIncludeInLayout(*itemView, true);
    headerContentView()->addSubview(itemView);
    layoutSubviews();
}

void JobOptimizeCustomizedView::setViewCount(int count) {
    viewCountLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(
        std::string("● 昨日您的招聘信息被浏览 <font color='") + kFigureColour + "'>" + std::to_string(count) +
        "</font> 次"));
}

void JobOptimizeCustomizedView::setRecordCount(int count) {
    recordCountLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(
        std::string("● 昨日收到应聘简历 <font face='Arial' color='") + kFigureColour + "'>" + std::to_string(count) +
        "</font> 封"));
}

void JobOptimizeCustomizedView::layoutSubviews() {
    JobBaseTableView::layoutSubviews();
    // The box and the strip are null until build() has made them, so a layout pass that comes
    // earlier stops here.
    if (!countBox || !itemView || !headerContentView()) return;
    const double banner = optimizeView()->frame().height();
    const double box = countBox->frame().height();
    const double height = banner + box + itemView->frame().height();
    // With the box and the strip at their starting sizes, the sum is the banner's height + 60 +
    // 36. It is stored before the header is set, so a further layout pass caused by that finds the
    // same value and does not set the header again.
    if (height != headerHeight_) {
        headerHeight_ = height;
        headerContentView()->setFrame(ui::Rect(0, 0, bounds().width(), height));
        setTableHeaderView(headerContentView());
    }
}
