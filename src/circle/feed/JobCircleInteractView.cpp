/*
 * Builds the three-button bar under a post and fills it from the post's counts. The constructor
 * makes the buttons and hairlines once, setModel then writes a post's state into them, and
 * layoutSubviews places them by the screen's width. No tap targets are attached here, so the owner
 * adds its own through the button accessors.
 */
#include "circle/feed/JobCircleInteractView.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "circle/support/CircleLayout.h"
#include "ui/Image.h"

namespace {

std::shared_ptr<ui::Button> barButton(const char* image, const char* label) {
    auto button = std::make_shared<ui::Button>();
    auto picture = ui::Image::named(image);
    button->setImage(picture);
    button->titleLabel().setFont(ui::Font::systemFont(14));
    button->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#999999", 1));
    // The picture's width is taken off the title's inset: a picture 20 wide gives 16 - 20 = -4,
    // and a missing one counts as 0 and gives 16.
    const double width = picture ? picture->size().width : 0;
    button->setTitleEdgeInsets({0, 16 - width, 0, 0});
    button->setImageEdgeInsets({0, 0, 0, 16});
    button->setAccessibilityLabel(label);
    return button;
}

std::shared_ptr<ui::ImageView> hairline() {
    auto line = std::make_shared<ui::ImageView>();
    line->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#F2F2F2", 1));
    return line;
}

// The count when its integer value is not 0, else the word.
std::string countOr(const std::string& count, const char* word) {
    // The text itself is returned, not the number read from it, so "12" stays "12" while "0" gives
    // the word.
    return ValueReading::textLongLongValue(count) != 0 ? count : word;
}

}  // namespace

JobCircleInteractView::JobCircleInteractView()
    : praiseBtn_(barButton("JobCircle_unLike", "circle_praise")),
      commentBtn_(barButton("JobCircle_Comment", "circle_comment")),
      phoneBtn_(barButton("JobCircle_Phone", "circle_call")),
      horLineView_(hairline()),
      verLineView1_(hairline()),
      verLineView2_(hairline()) {
    setBackgroundColor(ui::Color::whiteColor());
    // The hairlines come after the buttons so that they are drawn above them.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             praiseBtn_, commentBtn_, phoneBtn_, horLineView_, verLineView1_, verLineView2_})
        addSubview(view);
}

void JobCircleInteractView::setModel(std::shared_ptr<JobCircleModel> post) {
    model_ = std::move(post);
    // A null post is stored, but the titles and pictures of the post before it stay on the
    // buttons.
    if (!model_) return;
    praiseBtn_->setImage(ui::Image::named(model_->isSelfPraise ? "JobCircle_silike" : "JobCircle_unLike"));
    phoneBtn_->setTitle(model_->callnum && *model_->callnum != 0 ? std::to_string(*model_->callnum) : "拨打");
    praiseBtn_->setTitle(countOr(model_->pnum.value_or(""), "赞"));
    commentBtn_->setTitle(countOr(model_->cnum.value_or(""), "评论"));
    // Without a company phone the button keeps its title but takes no taps.
    phoneBtn_->setEnabled(model_->comyphone && !model_->comyphone->empty());
    setNeedsLayout();
}

void JobCircleInteractView::layoutSubviews() {
    // On a 320-point screen each button is about 105.7 wide, and the upright lines start at 106.7
    // and 213.3, 15.5 from the top.
    const double w = CircleLayout::screenWidth(), b = 45;
    praiseBtn_->setFrame({0, 0, w / 3 - 1, b});
    commentBtn_->setFrame({w / 3, 0, w / 3 - 1, b});
    phoneBtn_->setFrame({2 * w / 3, 0, w / 3 - 1, b});
    verLineView1_->setFrame({w / 3, (b - 14) / 2, 1, 14});
    verLineView2_->setFrame({2 * w / 3, (b - 14) / 2, 1, 14});
    horLineView_->setFrame({0, 0.5, w, 0.5});
}
