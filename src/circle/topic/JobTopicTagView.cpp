/*
 * Draws topics as coloured tags and arranges them in wrapping rows. A tag takes its colour from
 * its name when the model is set, and its button and badge get their places in layoutSubviews. The
 * container measures each name with the same titleWidth, places a pooled tag for it and passes
 * badge taps on with the topic. Tag and container share one piece of arithmetic: a tag is 15 wider
 * and higher than its button, so the two must be changed together.
 */
#include "circle/topic/JobTopicTagView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Text.h"
#include "ui/Image.h"
#include "ui/Layer.h"

#include <memory>

namespace {

// Half of the 15 wide badge. Insetting the button by this much puts the badge's centre on the
// button's top right corner: in a tag w + 45 wide both lie at w + 37.5, 7.5.
constexpr double kHalfBadge = 7.5;

}  // namespace

JobTopicTagView::JobTopicTagView(const ui::Rect& frame, bool isShowDeleteBtn)
    : ui::View(frame), isShowDeleteBtn_(isShowDeleteBtn), topicBtn_(std::make_shared<ui::Button>()) {
    topicBtn_->layer().setCornerRadius(3);
    topicBtn_->layer().setBorderWidth(1);
    topicBtn_->layer().setBorderColor(ui::Color::white(0.85));
    topicBtn_->titleLabel().setFont(getTopicBtnTitleFont());
    topicBtn_->addTarget(this, [this](ui::Control&) {
        if (clickBlock) clickBlock("0");
    }, ui::TouchUpInside);
    addSubview(topicBtn_);
    if (isShowDeleteBtn_) {
        deleteBtn_ = std::make_shared<ui::Button>();
        deleteBtn_->setImage(ui::Image::named("deleteBtnBg"));
        deleteBtn_->setAccessibilityLabel("deleteBtnBg");
        deleteBtn_->addTarget(this, [this](ui::Control&) {
            if (clickBlock) clickBlock("1");
        }, ui::TouchUpInside);
        addSubview(deleteBtn_);
    }
}

double JobTopicTagView::titleWidth(const std::string& name, double lineHeight) {
    return StringSizeAdditions::textWidthWithStirngShowFontSizeHeight(name, getTopicBtnTitleFont(), lineHeight);
}

std::string JobTopicTagView::firstCharactor(const std::string& name) {
    // The name is turned into Latin letters and capitalised before its first character is taken,
    // so "java" gives "J", which selects the first palette colour.
    const std::u32string points = fd::toCodePoints(fd::toUpper(fd::toLatinAscii(name)));
    if (points.empty()) return "";
    std::string first;
    fd::appendCodePoint(first, points.front());
    return first;
}

int JobTopicTagView::colorIndexForLetter(const std::string& letter) {
    if (letter.empty()) return 3;
    // Looks at one byte. 'A', digits and the lead bytes of multi-byte characters fall outside the
    // three ranges and get 3.
    const unsigned char c = static_cast<unsigned char>(letter[0]);
    if (c >= 'B' && c <= 'J') return 0;
    if (c >= 'K' && c <= 'R') return 1;
    if (c >= 'S' && c <= 'Z') return 2;
    return 3;
}

ui::Color JobTopicTagView::colorForName(const std::optional<std::string>& name) {
    static const char* const kColors[] = {"#43a8fd", "#2ecc71", "#fc8a8a", "#f4a213"};
    const std::string letter = firstCharactor(name.value_or(""));
    // A missing or empty name has no letter and takes the orange colour instead of a palette
    // entry.
    if (letter.empty()) return ColorAdditions::imQvOrangeColor();
    return ColorAdditions::colorWithStringColorAlpha(kColors[colorIndexForLetter(letter)], 1);
}

void JobTopicTagView::setModel(std::shared_ptr<JobTopicModel> model) {
    model_ = std::move(model);
    // Without a name the colours stay as they were.
    if (!model_ || !model_->topicname) return;
    const ui::Color color = colorForName(model_->topicname);
    topicBtn_->layer().setBorderColor(color);
    topicBtn_->setTitleColor(color);
    topicBtn_->layer().setBorderWidth(1);
    setNeedsLayout();
}

void JobTopicTagView::layoutSubviews() {
    const std::string name = model_ && model_->topicname ? *model_->topicname : "";
    const double w = titleWidth(name, 25);
    topicBtn_->setFrame({kHalfBadge, kHalfBadge, w + 30, 25});
    topicBtn_->setTitle(name);
    if (deleteBtn_) {
        deleteBtn_->setFrame({bounds().width() - getDeleteBtnHeight(), 0, getDeleteBtnHeight(), getDeleteBtnHeight()});
        deleteBtn_->setHidden(!isShowDeleteBtn_);
    }
}

JobTopicContainerView::JobTopicContainerView(const ui::Rect& frame) : ui::View(frame) { viewsArray_.reserve(10); }

double JobTopicContainerView::getViewHeightWithArray(const JobTopicList* topics) {
    // Clears every pooled tag first, so that when the list shrinks from three to one the two spare
    // tags stay hidden.
    for (auto& tag : viewsArray_) {
        tag->setFrame({});
        tag->setHidden(true);
        tag->topicBtn().setTitle("");
        tag->topicBtn().setHidden(true);
    }
    if (!topics) return 0;
    const double width = bounds().width();
    const double m = kHalfBadge;
    // Starts at 7.5, 2.5, so that with the tag's own inset the first button lands at 15, 10.
    double x = 15 - m, y = 10 - m;
    for (size_t i = 0; i < topics->size(); ++i) {
        const auto& topic = (*topics)[i];
        const std::string name = topic && topic->topicname ? *topic->topicname : "(null)";
        const double w = JobTopicTagView::titleWidth(name, 40);
        // Keeps 15 free to the right of the button. In a width of 320 the first tag fits up to w =
        // 260, where its button ends at 305.
        if (x + (w + 30) + 15 > width - (15 - m)) {
            // 40 + 10 - 15 moves down 35: a button 25 high and a gap of 10.
            y += JobTopicTagView::getViewHeight() + verSpace - 15;
            x = 15 - m;
        }
        // The badge setting is fixed when a tag is created, so changing isShowDeleteBtn later
        // doesn't alter tags already in the pool.
        if (i >= viewsArray_.size())
            viewsArray_.push_back(std::make_shared<JobTopicTagView>(ui::Rect{}, isShowDeleteBtn));
        auto tag = viewsArray_[i];
        tag->setFrame({x, y, w + 45, JobTopicTagView::getViewHeight()});
        tag->setHidden(false);
        tag->topicBtn().setHidden(false);
        tag->topicBtn().setEnabled(isTopicBtnEnabled);
        if (!tag->superview()) addSubview(tag);
        tag->setModel(topic);
        tag->setNeedsLayout();
        std::weak_ptr<JobTopicModel> weakTopic = topic;
        tag->clickBlock = [this, weakTopic](const std::string& which) {
            // Only the badge is passed on; a tap on the topic button ends here.
            if (which != "1") return;
            if (auto chosen = weakTopic.lock(); chosen && containerBtnClickBlock) containerBtnClickBlock(chosen);
        };
        // With horSpace at 20 this advances by w + 50, leaving 20 between one button and the next.
        x += tag->frame().width() + horSpace - 15;
    }
    // One row gives 2.5 + 2.5 + 40 = 45 and, with verSpace at 10, two give 80. An empty list is
    // told by the returned 0, not by this field.
    totalHeight = y + 10 - m + 40;
    if (topics->empty()) return 0;
    ui::Rect frame = this->frame();
    frame.size.height = totalHeight;
    setFrame(frame);
    return totalHeight;
}
