/*
 * Builds a picture header that enters its table only after the picture has loaded.
 * setModelWithTableView stores the operation and starts the load; on success the completion sizes
 * the header and hands it to the table. Taps on the picture pass the stored operation to `block`.
 */
#include "circle/feed/JobCircleBussinessHeaderView.h"

#include "circle/support/CircleLayout.h"
#include "ui/GestureRecognizer.h"
#include "widgets/ImageViewLoading.h"

JobCircleBussinessHeaderView::JobCircleBussinessHeaderView()
    : imageView_(std::make_shared<ui::ImageView>()), lineView_(std::make_shared<ui::ImageView>()) {
    const double w = CircleLayout::screenWidth();
    // Zero height keeps the picture area collapsed until a load succeeds and sets the real frame.
    imageView_->setFrame({10, 10, w - 20, 0});
    imageView_->setUserInteractionEnabled(true);
    imageView_->setAccessibilityLabel("circle_banner");
    imageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tapAction(); }));
    lineView_->setBackgroundColor(ui::Color::rgba(225 / 255.0, 226 / 255.0, 227 / 255.0));
    addSubview(imageView_);
    addSubview(lineView_);
}

void JobCircleBussinessHeaderView::setModelWithTableView(std::shared_ptr<IMOperatinDM> operation,
                                                         const std::shared_ptr<ui::TableView>& table) {
    model_ = std::move(operation);
    if (!model_ || !model_->pic) {
        imageView_->setBounds({0, 0, 0, 0});
        return;
    }
    // Needs the header to be owned by a shared_ptr already. The callbacks hold only weak
    // references, so a pending load keeps neither header nor table alive.
    auto self = std::static_pointer_cast<JobCircleBussinessHeaderView>(shared_from_this());
    std::weak_ptr<JobCircleBussinessHeaderView> weak = self;
    std::weak_ptr<ui::TableView> weakTable = table;
    ImageViewLoading::setImageWithURL(
        imageView_, *model_->pic, nullptr,
        [weak, weakTable](const std::shared_ptr<ui::Image>&) {
            auto header = weak.lock();
            if (!header) return;
            const double w = CircleLayout::screenWidth();
            // On a 375 point wide screen this gives 355 / 375 * 75 = 71, and the header becomes 91
            // high with its margins.
            const double height = (w - 20) / w * 75;
            header->imageView_->setFrame({10, 10, w - 20, height});
            header->setFrame({0, 0, w, height + 20});
            header->imageView_->setBackgroundColor(ui::Color::red());
            if (auto table = weakTable.lock()) {
                table->setTableHeaderView(header);
                table->reloadData();
            }
        },
        [weak] {
            if (auto header = weak.lock()) header->imageView_->setBounds({0, 0, 0, 0});
        });
}

void JobCircleBussinessHeaderView::tapAction() {
    if (block) block(model_);
}

void JobCircleBussinessHeaderView::layoutSubviews() {
    // Placed from the current bounds, so the line follows the bottom edge when the load resizes
    // the header.
    lineView_->setFrame({15, bounds().size.height - 1, CircleLayout::screenWidth(), 1});
}
