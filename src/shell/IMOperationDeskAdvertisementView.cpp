/*
 * Builds a banner strip with a picture and a close button, and splices it into a table as its
 * header once the picture has loaded. Any header the table already had moves inside the banner
 * below the strip, and closing hands it back to the table. Taps on the strip and the button go to
 * the weakly held delegate.
 */
#include "shell/IMOperationDeskAdvertisementView.h"

#include "net/report/JobReport.h"
#include "foundation/Value.h"
#include "widgets/ImageDownloader.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

std::shared_ptr<IMOperationDeskAdvertisementView> IMOperationDeskAdvertisementView::initWithTableView(
    const std::shared_ptr<ui::TableView>& table) {
    // p_initSubView calls shared_from_this, so a shared_ptr must own the view before it runs.
    std::shared_ptr<IMOperationDeskAdvertisementView> view(new IMOperationDeskAdvertisementView());
    view->deskTableView = table;
    view->p_initSubView();
    return view;
}

void IMOperationDeskAdvertisementView::p_initSubView() {
    const double width = ui::Screen::main().bounds().size.width;
    strip_ = ui::make<ui::View>(ui::Rect{0, 0, width, kStripHeight});
    picture_ = ui::make<ui::ImageView>(ui::Rect{0, 0, width, kStripHeight});
    // The closures are stored inside views that this one owns; a strong pointer would form a cycle
    // and keep the banner alive for good.
    std::weak_ptr<ui::View> weak = shared_from_this();
    strip_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<IMOperationDeskAdvertisementView>(weak.lock()))
            self->p_joinDeskTitle();
    }));
    close_ = ui::Button::withType(ui::ButtonType::Custom);
    close_->setImage(ui::Image::named("pageTitle_close.png"));
    close_->setFrame(ui::Rect{width - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize});
    close_->setAccessibilityLabel("关闭广告");
    close_->addTarget(this, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<IMOperationDeskAdvertisementView>(weak.lock()))
            self->p_closeHander();
    }, ui::TouchUpInside);
    strip_->addSubview(picture_);
    strip_->addSubview(close_);
    addSubview(strip_);
}

void IMOperationDeskAdvertisementView::showViewWithOperationDM(const IMOperatinDM& operation) {
    // Kept even when there is no picture, since the delegate reads it on closing to record the
    // show time.
    daOperationDM = operation;
    if (!operation.pic || operation.pic->empty())
        return;
    std::weak_ptr<ui::View> weak = shared_from_this();
    ImageDownloader::shared().load(*operation.pic, nullptr, [weak](std::shared_ptr<ui::Image> image) {
        if (auto self = std::static_pointer_cast<IMOperationDeskAdvertisementView>(weak.lock()))
            self->pictureLoaded(std::move(image));
    });
}

void IMOperationDeskAdvertisementView::pictureLoaded(std::shared_ptr<ui::Image> image) {
    if (!image || image->size().width < 0.1 || image->size().height < 0.1)
        return;
    picture_->setImage(std::move(image));
    p_showOpertionView();
}

void IMOperationDeskAdvertisementView::p_showOpertionView() {
    auto table = deskTableView.lock();
    if (!table)
        return;
    const double width = ui::Screen::main().bounds().size.width;
    // Read when the picture arrives, not at creation. A header 120 points high gives a banner of
    // 195, with the old header starting at y = 75.
    oldHeaderView = table->tableHeaderView();
    if (oldHeaderView) {
        const auto old = oldHeaderView->frame();
        setFrame(ui::Rect{0, 0, width, old.size.height + kStripHeight});
        oldHeaderView->setFrame(ui::Rect{old.origin.x, kStripHeight, old.size.width, old.size.height});
        addSubview(oldHeaderView);
    } else {
        setFrame(ui::Rect{0, 0, width, kStripHeight});
    }
    table->setTableHeaderView(shared_from_this());
}

void IMOperationDeskAdvertisementView::p_joinDeskTitle() {
    JobReport::jobPUReportWithDictionary("tjob_xxl_xiaoxlbanner_click", fd::Value());
    if (auto d = delegate.lock())
        d->joinOperationDeskTitle();
}

void IMOperationDeskAdvertisementView::p_closeHander() {
    // The delegate may drop its reference and the table lets go of its header below, so this
    // pointer keeps the object alive to the end of the method.
    auto keep = shared_from_this();
    if (auto d = delegate.lock())
        d->cancelOperationDeskTitle();
    if (auto table = deskTableView.lock()) {
        if (oldHeaderView) {
            const auto old = oldHeaderView->frame();
            oldHeaderView->removeFromSuperview();
            oldHeaderView->setFrame(ui::Rect{old.origin.x, 0, old.size.width, old.size.height});
        }
        // A null oldHeaderView leaves the table without a header, as it was before.
        table->setTableHeaderView(oldHeaderView);
    }
}
