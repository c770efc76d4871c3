/*
 * Shows up to two marks side by side for a position: the premium image, then the business access
 * state view. updateView shows or hides the premium image and adds up the space used in width,
 * which also places the next mark and finally sizes the view itself.
 */
#include "positions/rows/JobPositionBusinessAccessStateView.h"

#include "posting/promotion/IMBusinessAccessStateView.h"
#include "storage/models/JobPositionDataModel.h"
#include "ui/Image.h"

namespace {
constexpr double kMarkWidth = 17.5, kMarkHeight = 15, kMarkGap = 5;
}

std::shared_ptr<JobPositionBusinessAccessStateView> JobPositionBusinessAccessStateView::create() {
    auto view = ui::make<JobPositionBusinessAccessStateView>();
    view->setBoutiqueImageview = ui::make<ui::ImageView>(ui::Image::named("job_checked"));
    view->setBoutiqueImageview->setFrame(ui::Rect(0, 0, kMarkWidth, kMarkHeight));
    view->setBoutiqueImageview->setHidden(true);
    view->addSubview(view->setBoutiqueImageview);
    view->businessAccessStateView = IMBusinessAccessStateView::init();
    view->addSubview(view->businessAccessStateView);
    return view;
}

void JobPositionBusinessAccessStateView::updateView(const std::shared_ptr<JobPositionDataModel>& position) {
    businessAccessStateView->updateView(position ? position->bizstate : nullptr);
    positionItem = position;
    width = 0;
    if (position && position->isPremium()) {
        setBoutiqueImageview->setFrame(ui::Rect(width, 0, kMarkWidth, kMarkHeight));
        setBoutiqueImageview->setHidden(false);
        width += kMarkWidth + kMarkGap;
    } else {
        setBoutiqueImageview->setHidden(true);
    }
    const double paid = businessAccessStateView->stateViewWidth;
    if (paid > 0) {
        businessAccessStateView->setFrame(ui::Rect(width, 0, paid, kMarkHeight));
        width += paid + kMarkGap;
    }
    // Each mark added a gap after itself, so the last one is taken off. A premium mark with a
    // 40-point state view gives 22.5 + 45 - 5 = 62.5. With no marks width is 0 and the frame keeps
    // its old size.
    if (width > 0) {
        width -= kMarkGap;
        ui::Rect f = frame();
        f.size = ui::Size(width, kMarkHeight);
        setFrame(f);
    }
}
