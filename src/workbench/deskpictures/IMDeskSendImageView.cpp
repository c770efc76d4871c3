/*
 * Lays out one card with fixed frames: a dot at the left, a bubble holding the picture, and an
 * upload mark under the picture. A transparent button covers the picture exactly, so the two
 * frames have to change together. A tap goes to the weakly held delegate and is dropped once that
 * is gone.
 */
#include "workbench/deskpictures/IMDeskSendImageView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {
constexpr double kPictureLeft = 17, kPictureTop = 8, kPictureHeight = 100;
}

IMDeskSendImageView::IMDeskSendImageView(const ui::Rect& frame) : ui::View(frame) {
    const ui::Color grey = ColorAdditions::imGrayBkgColor();
    dotView = ui::make<ui::View>(ui::Rect(43, 7, 10, 10));
    dotView->setBackgroundColor(ColorAdditions::imWhiteColor());
    dotView->layer().setCornerRadius(5);
    dotView->layer().setBorderWidth(2);
    dotView->layer().setBorderColor(grey);
    addSubview(dotView);

    bubbleView = ui::make<ui::ImageView>(ui::Rect(60, 0, frame.width() - 60, 130));
    bubbleView->setImage(
        ImageAdditions::vertorImageWithNameWithTopWithLeftWithBottomWithRight("customer_meg_show_view_bg", 25, 15, 40, 190));
    // The picture button is a subview of the bubble, so the bubble has to accept touches for taps
    // to reach it.
    bubbleView->setUserInteractionEnabled(true);
    addSubview(bubbleView);

    const ui::Rect picture(kPictureLeft, kPictureTop, kPictureHeight, kPictureHeight);
    imageView = ui::make<ui::ImageView>(picture);
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    bubbleView->addSubview(imageView);

    imageBtn = ui::make<ui::Button>();
    imageBtn->setFrame(picture);
    imageBtn->setBackgroundColor(ui::Color::clear());
    imageBtn->addTarget(
        this,
        [this](ui::Control&) {
            if (auto d = delegate.lock()) d->showImage(*imageBtn);
        },
        ui::TouchUpInside);
    bubbleView->addSubview(imageBtn);

    sendResultBtn = ui::make<ui::Button>();
    // In card coordinates the picture ends at 8 + 100 = 108, so the mark fills 108 to 128, inside
    // the bubble's 130.
    sendResultBtn->setFrame(ui::Rect(80, kPictureTop + kPictureHeight, 20, 20));
    addSubview(sendResultBtn);
    setSendResultBtnResult(true);
}

// Bytes that don't decode leave the card as it was. The width follows the height: an 800 by 400
// picture becomes 200 by 100, and a height of zero falls back to a square instead of dividing by
// zero.
void IMDeskSendImageView::setImageData(const std::vector<uint8_t>& jpeg) {
    auto picture = ui::Image::fromData(jpeg);
    if (!picture) return;
    const ui::Size size = picture->size();
    const double width = size.height > 0 ? kPictureHeight * size.width / size.height : kPictureHeight;
    imageView->setImage(picture);
    imageView->setFrame(ui::Rect(kPictureLeft, kPictureTop, width, kPictureHeight));
    imageBtn->setFrame(imageView->frame());
}

void IMDeskSendImageView::setSendResultBtnResult(bool sent) {
    sent_ = sent;
    sendResultBtn->setImage(ui::Image::named(sent ? kSuccessImage : kFailureImage));
}

void IMDeskSendImageView::setBtnTag(int tag) { imageBtn->setTag(tag); }
