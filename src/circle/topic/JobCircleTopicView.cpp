/*
 * Shows a post's topics as one wrapping text with a flag at its start, and measures that text.
 * Drawing and measuring share the same string builder and font, so the height a post reserves fits
 * what the label shows. The model gets its height through an installed rule, while a view measures
 * again at its own width when it lays out.
 */
#include "circle/topic/JobCircleTopicView.h"

#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "circle/support/CircleLayout.h"
#include "ui/Image.h"

JobCircleTopicView::JobCircleTopicView()
    : logoImage_(std::make_shared<ui::ImageView>()), contentLabel_(std::make_shared<ui::Label>()) {
    logoImage_->setImage(ui::Image::named("topicFlag"));
    logoImage_->setFrame({0, 7.5, 8.5, 8.5});
    contentLabel_->setFont(FontAdditions::im26pxFont());
    contentLabel_->setTextColor(ui::Color::white(128.0 / 255));
    contentLabel_->setNumberOfLines(0);
    addSubview(logoImage_);
    addSubview(contentLabel_);
}

std::string JobCircleTopicView::configDataStringWithArray(const JobTopicList& topics) {
    std::string text;
    for (size_t i = 0; i < topics.size(); ++i) {
        const std::string name = topics[i] && topics[i]->topicname ? *topics[i]->topicname : "(null)";
        // The leading spaces leave room for the flag, drawn over the label's left edge. Topics A
        // and B give "   #A# #B#", and no topics give "".
        text = i == 0 ? "   #" + name + "#" : text + " #" + name + "#";
    }
    return text;
}

double JobCircleTopicView::getViewHeightWithArrayWithTotalWidth(const JobTopicList& topics, double width) {
    return StringSizeAdditions::textHeightWithFontWithFontSizeWidth(configDataStringWithArray(topics),
                                                                    FontAdditions::im26pxFont(),
                                                                    static_cast<float>(width)) +
           10;
}

// At a width of 320 this is 7 + 289 + 30 = 326 points.
double JobCircleTopicView::modelTotalWidth() {
    const double w = CircleLayout::screenWidth();
    const double a = CircleLayout::isDesignScreen() ? 7 : w * 3.5 / 320 * 2;
    return a + ((w - 24 - 7) / 3) * 3 + 30;
}

void JobCircleTopicView::installHeightRule() {
    // The rule captures nothing, so it depends on no view staying alive.
    JobCircleModel::setTopicHeightRule(
        [](const JobTopicList& topics) { return getViewHeightWithArrayWithTotalWidth(topics, modelTotalWidth()); });
}

void JobCircleTopicView::setTopicArray(std::optional<JobTopicList> topics) {
    // Topics that read as the ones shown leave the line as it is.
    const bool same = topics.has_value() == topicArray_.has_value() &&
                      (!topics || configDataStringWithArray(*topics) == configDataStringWithArray(*topicArray_));
    // The comparison has to come first, since the move replaces the old list and empties the
    // argument. An unset list and an empty one count as different, though both read as "".
    topicArray_ = std::move(topics);
    if (!same) setNeedsLayout();
}

void JobCircleTopicView::layoutSubviews() {
    const ui::Rect b = bounds();
    const JobTopicList none;
    const JobTopicList& topics = topicArray_ ? *topicArray_ : none;
    const double c = getViewHeightWithArrayWithTotalWidth(topics, b.size.width);
    if (topicArray_) {
        logoImage_->setHidden(topicArray_->empty());
        if (!topicArray_->empty()) logoImage_->setFrame({0, 7.5, 8.5, 8.5});
    }
    // Centres the text vertically: with 40 points of height and c = 26 it starts at y = 7.
    contentLabel_->setFrame({0, (b.size.height - c) / 2, b.size.width, c});
    contentLabel_->setText(configDataStringWithArray(topics));
}
