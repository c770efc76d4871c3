/*
 * Shows the operation card: sender, picture grid and text. configImageContentViewWithCount makes
 * the empty picture views, and layoutSubviews later places the text and loads the pictures into
 * those views, once for each card set. The two meet in loaded_, which remembers the card whose
 * pictures were asked for and is reset whenever the grid is rebuilt. A tap on a picture opens the
 * browser with the full-size addresses.
 */
#include "circle/feed/JobCircleOPListCell.h"

#include "net/report/JobReport.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CirclePhotoBrowsing.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "widgets/ImageViewLoading.h"

namespace {
// Left edge shared by the name, the text and the picture grid; columnWidth subtracts it too, so
// the column moves and narrows together.
constexpr double kColumnX = 70;
}

JobCircleOPListCell::JobCircleOPListCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      headerView_(std::make_shared<ui::ImageView>()),
      titleLabel_(std::make_shared<ui::Label>()),
      textContentLabel_(std::make_shared<ui::Label>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel_->setFont(ui::Font::systemFont(15));
    textContentLabel_->setFont(ui::Font::systemFont(14));
    textContentLabel_->setNumberOfLines(0);
    contentView().addSubview(headerView_);
    contentView().addSubview(titleLabel_);
    contentView().addSubview(textContentLabel_);
}

double JobCircleOPListCell::getViewHeightWithModel(const JobCircleOpModel& card) {
    // The text starts at the grid height plus 40 in layoutSubviews, so these 56 fixed points leave
    // 16 below it. A grid of 80 and a text of 34 give 170.
    return JobCircleContentView::getImageContentHeightWithCount(card.images.size()) + 46 + 10 +
           (card.content ? JobCircleContentView::getTextHeightWithTextContentWithShowAll(card.content, false) : 0);
}

double JobCircleOPListCell::columnWidth() { return CircleLayout::screenWidth() - kColumnX - 12; }

// Three pictures and two gaps fill the column.
double JobCircleOPListCell::cardPictureSide() {
    // On a 320-point screen the column is 238 and the gap 3.5, so a side is (238 - 7) / 3 = 77.
    return (columnWidth() - 2 * JobCircleContentView::pictureGap()) / 3;
}

void JobCircleOPListCell::configImageContentViewWithCount(int count) {
    for (auto& view : pictures_) {
        // Loads still running for the old views are cancelled before the views are dropped.
        ImageViewLoading::cancel(view);
        view->removeFromSuperview();
    }
    pictures_.clear();
    // Makes the next layout pass load the pictures again, even for the same card, since the new
    // views are still empty.
    loaded_ = nullptr;
    const double s = cardPictureSide(), g = JobCircleContentView::pictureGap();
    for (int i = 0; i < count; ++i) {
        auto view = std::make_shared<ui::ImageView>();
        // Three to a row: with side 77 and gap 3.5, picture 4 falls in column 1 of row 1, at x
        // 150.5 and y 117.5.
        view->setFrame({kColumnX + (i % 3) * (s + g), 37 + (i / 3) * (s + g), s, s});
        view->setTag(kCirclePictureTag + i);
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        contentView().addSubview(view);
        pictures_.push_back(view);
    }
}

std::string JobCircleOPListCell::thumbnailAddress(const std::string& address) {
    std::string copy = address;
    // Only the first ".png" is changed, so "a.png" becomes "a_thumb.png"; an address without it is
    // returned as it is.
    if (auto at = copy.find(".png"); at != std::string::npos) copy.replace(at, 4, "_thumb.png");
    return copy;
}

std::string JobCircleOPListCell::fullAddress(const std::string& address) {
    std::string copy = address;
    // The reverse step: "a_thumb.png" becomes "a.png", and an address without the mark stays
    // unchanged.
    if (auto at = copy.find("_thumb"); at != std::string::npos) copy.erase(at, 6);
    return copy;
}

void JobCircleOPListCell::setImageUrlWithCount(size_t count) {
    if (!model_) return;
    for (size_t i = 0; i < count && i < model_->images.size(); ++i) {
        auto view = getImageWithIndex(i);
        // The grid may have been made for fewer pictures than the card has; those without a view
        // are skipped.
        if (!view) continue;
        ImageViewLoading::setImageWithURL(view, thumbnailAddress(model_->images[i]),
                                          ui::Image::named("jobgrab_alert_smilingface"));
        // A view can pass here more than once, and a second recognizer would answer one tap twice.
        if (view->gestureRecognizers().empty())
            view->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>([this, i](ui::GestureRecognizer&) { tapImage(i); }));
        view->setUserInteractionEnabled(true);
    }
}

std::shared_ptr<ui::ImageView> JobCircleOPListCell::getImageWithIndex(size_t index) const {
    // Found by the tag given when the grid was made; an index outside the grid gives null.
    for (const auto& view : pictures_)
        if (view->tag() == kCirclePictureTag + static_cast<int>(index)) return view;
    return nullptr;
}

void JobCircleOPListCell::tapImage(size_t index) {
    if (!model_) return;
    JobReport::jobPUReportWithDictionary("tjob_ztlb_chakdt_click", fd::Value());
    std::vector<std::string> addresses;
    // The whole list is passed in the card's order, so that the tapped index points at the same
    // picture in the browser.
    for (const auto& image : model_->images) addresses.push_back(fullAddress(image));
    // The lookup holds a plain this and may return null for a picture that has no view.
    showCirclePhotos(addresses, index, [this](size_t i) { return getImageWithIndex(i); });
}

double JobCircleOPListCell::textHeight(const std::string& text) {
    const double width = CircleLayout::screenWidth();
    // One measurement is kept, and a different text or screen width replaces it.
    if (!measured_ || measured_->text != text || measured_->width != width)
        measured_ = MeasuredText{text, width, JobCircleContentView::getTextHeightWithTextContentWithShowAll(text, false)};
    return measured_->height;
}

void JobCircleOPListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!model_) return;
    headerView_->setFrame({15, 10, 45, 45});
    titleLabel_->setFrame({kColumnX, 15, CircleLayout::scaled(175), 15});
    const double p = JobCircleContentView::getImageContentHeightWithCount(model_->images.size());
    // A card without text leaves the label's old frame, but the next line empties the label.
    if (model_->content) textContentLabel_->setFrame({kColumnX, p + 15 + 15 + 10, columnWidth(), textHeight(*model_->content)});
    textContentLabel_->setText(model_->content.value_or(""));
    titleLabel_->setText(model_->name.value_or(""));
    // Only the card's address is compared, never its contents, so repeated layout passes do not
    // start the loads again.
    if (loaded_ != model_.get()) {
        loaded_ = model_.get();
        setImageUrlWithCount(model_->images.size());
        ImageViewLoading::setImageWithURL(headerView_, model_->headimg.value_or(""), nullptr);
    }
}
