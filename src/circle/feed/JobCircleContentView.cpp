#include "circle/feed/JobCircleContentView.h"

#include "base/screen/ColorAdditions.h"
#include "circle/support/CircleHosts.h"
#include "circle/support/CircleLayout.h"
#include "circle/support/CirclePhotoBrowsing.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/Text.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"
#include "widgets/ImageViewLoading.h"

#include <algorithm>
#include <string_view>

JobCircleContentView::JobCircleContentView(bool isShowAll)
    : isShowAll_(isShowAll),
      textContentLabel_(std::make_shared<ui::Label>()),
      containerView_(std::make_shared<JobCircleTopicView>()),
      locationBtn_(std::make_shared<ui::Button>()),
      locationFlagImage_(std::make_shared<ui::ImageView>()) {
    textContentLabel_->setFont(ui::Font::systemFont(14));
    textContentLabel_->setNumberOfLines(0);
    locationBtn_->titleLabel().setFont(ui::Font::systemFont(13));
    locationBtn_->setTitleColor(ui::Color::black());
    locationBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    locationBtn_->setContentEdgeInsets({0, 20, 0, 0});
    locationBtn_->setAccessibilityLabel("circle_place");
    locationFlagImage_->setImage(ui::Image::named("jobCircleLocation"));
    addSubview(textContentLabel_);
    addSubview(containerView_);
    addSubview(locationBtn_);
    addSubview(locationFlagImage_);
}

double JobCircleContentView::pictureSide() { return (CircleLayout::screenWidth() - 24 - 7) / 3; }

double JobCircleContentView::pictureGap() { return CircleLayout::scaled(3.5); }

double JobCircleContentView::contentWidth() { return 3 * pictureSide() + 2 * pictureGap(); }

namespace {

// A folded text shows at most this high, with 5 points between lines.
constexpr double kFold = 57, kLineGap = 5;
constexpr double kTextSize = 14;

// How much of a long text is laid out first to learn whether it folds: three whole lines and a
// character of a fourth (the fourth line's top, with the gaps, is past the fold) where every
// character is a Han character, one em wide in three bytes, which packs the most bytes into a line
// of the texts posts hold. A head that does not reach the fold costs a second layout, of the
// whole text.
size_t headBytes(double width) { return (static_cast<size_t>(3 * width / kTextSize) + 1) * 3; }

// Han characters, kana, and CJK and full-width punctuation only: about one em each, so a head of
// them, sized for Han characters, is about as wide as three lines and a character.
bool wideOnly(std::string_view text) {
    for (char32_t c : fd::toCodePoints(text)) {
        const bool wide = (c >= 0x3001 && c <= 0x3029) || (c >= 0x3041 && c <= 0x3096) ||
                          (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
                          (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60);
        if (!wide) return false;
    }
    return true;
}

// Whether a head folds, from one unwrapped line of it: wider than three lines, it cannot wrap
// into two (a wrapped line holds no more than the width, and a break changes the widths by far
// less than a line), and three lines with their gaps already pass the fold; the whole text is at
// least as long. Shaped once, where a wrapped layout shapes the text again after every break.
// Only heads of wide characters are measured so: they nearly always pass, where any other head
// would often need the wrapped layout as well.
bool foldsOnOneLine(const std::string& head, const ui::TextLayoutOptions& wrapped) {
    if (!wideOnly(head)) return false;
    ui::TextLayoutOptions unwrapped;
    unwrapped.font = wrapped.font;
    const ui::TextLayout line(head, unwrapped);
    return line.lineCount() == 1 && line.size().width > 3 * wrapped.maxWidth &&
           3 * line.size().height + 2 * kLineGap >= kFold;
}

}  // namespace

double JobCircleContentView::getTextHeightWithTextContentWithShowAll(const std::optional<std::string>& text,
                                                                     bool showAll) {
    ui::TextLayoutOptions options;
    options.font = ui::Font::systemFont(kTextSize);
    options.maxWidth = 3 * pictureSide() + 20;
    options.lineBreakMode = ui::LineBreakMode::CharWrap;
    static const std::string none;
    const std::string& whole = text ? *text : none;
    if (!showAll && whole.size() > headBytes(options.maxWidth)) {
        // Wrapped at any character, the head's lines before its last are the whole text's first
        // lines, and the whole text goes on below them: once they reach the fold, it folds.
        size_t cut = headBytes(options.maxWidth);
        while (cut > 0 && (static_cast<unsigned char>(whole[cut]) & 0xC0) == 0x80) --cut;
        const std::string head = whole.substr(0, cut);
        if (foldsOnOneLine(head, options)) return kFold;
        const auto lines = ui::TextLayout(head, options).lineFrames();
        if (lines.size() >= 2 && lines.back().y() + kLineGap * double(lines.size() - 1) >= kFold) return kFold;
    }
    ui::TextLayout layout(whole, options);
    double height = layout.size().height + std::max(0, layout.lineCount() - 1) * kLineGap;
    if (!showAll && height > kFold) height = kFold;
    return height;
}

double JobCircleContentView::getImageContentHeightWithCount(size_t count) {
    const double s = pictureSide();
    if (count == 0) return 0;
    if (count <= 3) return s + 8;
    if (count <= 6) return 2 * s + 13;
    return 3 * s + 16;
}

namespace {

double contentHeightWithText(const JobCircleModel& post, double textHeight) {
    double height = textHeight + 11 + 9 + JobCircleContentView::getImageContentHeightWithCount(post.images.size()) +
                    post.topicHeight;
    if (post.comyadress && !post.comyadress->empty()) height += 32;
    return height;
}

}  // namespace

double JobCircleContentView::getContentViewHeightWithModelWithShowAll(const JobCircleModel& post, bool showAll) {
    return contentHeightWithText(post, getTextHeightWithTextContentWithShowAll(post.content, showAll));
}

double JobCircleContentView::textHeight(const std::optional<std::string>& text) const {
    const double width = pictureSide();
    if (!measured_ || measured_->text != text || measured_->showAll != isShowAll_ || measured_->width != width)
        measured_ = MeasuredText{text, isShowAll_, width, getTextHeightWithTextContentWithShowAll(text, isShowAll_)};
    return measured_->height;
}

double JobCircleContentView::contentViewHeight(const JobCircleModel& post) const {
    return contentHeightWithText(post, textHeight(post.content));
}

void JobCircleContentView::configImageContentViewWithModel(const JobCircleModel& post) {
    const double t = textHeight(post.content);
    const double s = pictureSide(), g = pictureGap();
    auto place = [&](ui::ImageView& view, size_t i) {
        const double c = static_cast<double>(i % 3), r = static_cast<double>(i / 3);
        view.setFrame({c * (s + g), t + 10 + 9 + r * (s + g), s, s});
    };
    if (gridPaths_ == post.images && pictures_.size() == post.images.size()) {
        for (size_t i = 0; i < pictures_.size(); ++i) place(*pictures_[i], i);
        return;
    }
    clearViews();
    gridPaths_ = post.images;
    for (size_t i = 0; i < post.images.size(); ++i) {
        auto view = std::make_shared<ui::ImageView>();
        place(*view, i);
        view->setTag(kCirclePictureTag + static_cast<int>(i));
        view->setBackgroundColor(ui::Color::rgba(231 / 255.0, 231 / 255.0, 231 / 255.0, 0.7));
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        addSubview(view);
        pictures_.push_back(view);
    }
    asked_.assign(pictures_.size(), std::string());
}

std::string JobCircleContentView::thumbnailAddress(const std::string& path) {
    std::string copy = path;
    if (auto at = copy.find("big"); at != std::string::npos)
        copy.replace(at, 3, "tiny");
    else
        copy += "?w=300";
    return CircleHosts::join(CircleHosts::thumbBase(), copy);
}

std::string JobCircleContentView::fullAddress(const std::string& path) {
    std::string copy = path;
    if (auto at = copy.find("tiny"); at != std::string::npos) copy.replace(at, 4, "big");
    return CircleHosts::join(CircleHosts::fullBase(), copy);
}

void JobCircleContentView::setImageUrlWithCount(size_t count) {
    if (!model_) return;
    for (size_t i = 0; i < count && i < model_->images.size(); ++i) {
        auto view = getImageWithIndex(i);
        if (!view) continue;
        const std::string address = thumbnailAddress(model_->images[i]);
        auto at = std::find(pictures_.begin(), pictures_.end(), view);
        std::string* asked = at == pictures_.end() ? nullptr : &asked_[size_t(at - pictures_.begin())];
        if (asked && *asked == address) continue;
        if (asked) *asked = address;
        ImageViewLoading::setImageWithURL(view, address, ui::Image::named("jobgrab_alert_smilingface"));
        if (view->gestureRecognizers().empty()) {
            view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, i](ui::GestureRecognizer&) {
                tapImage(i);
            }));
        }
        view->setUserInteractionEnabled(true);
        view->setAccessibilityLabel("circle_picture_" + std::to_string(i + 1));
    }
}

std::shared_ptr<ui::ImageView> JobCircleContentView::getImageWithIndex(size_t index) const {
    for (const auto& view : pictures_)
        if (view->tag() == kCirclePictureTag + static_cast<int>(index)) return view;
    return nullptr;
}

void JobCircleContentView::clearViews() {
    for (auto& view : pictures_) {
        ImageViewLoading::cancel(view);
        view->removeFromSuperview();
    }
    pictures_.clear();
    gridPaths_.clear();
    asked_.clear();
}

void JobCircleContentView::tapImage(size_t index) {
    if (!model_) return;
    std::vector<std::string> addresses;
    for (const auto& image : model_->images) addresses.push_back(fullAddress(image));
    showCirclePhotos(addresses, index, [this](size_t i) { return getImageWithIndex(i); });
}

void JobCircleContentView::layoutSubviews() {
    if (!model_) return;
    const double p = getImageContentHeightWithCount(model_->images.size());
    const double t = textHeight(model_->content);
    const double w = contentWidth();
    if (model_->content) textContentLabel_->setFrame({0, 10, w, t});
    containerView_->setTopicArray(model_->topic);
    containerView_->setFrame({0, t + 19 + p, w, model_->topicHeight});
    locationBtn_->setFrame({0, containerView_->frame().maxY(), 200, 32});
    locationBtn_->setTitle(model_->comyadress.value_or(""));
    locationFlagImage_->setFrame({0, locationBtn_->frame().y() + 8.5, 11, 15});
    const bool noPlace = !model_->comyadress || model_->comyadress->empty();
    locationBtn_->setHidden(noPlace);
    locationFlagImage_->setHidden(noPlace);
    textContentLabel_->setText(model_->content.value_or(""));
}
