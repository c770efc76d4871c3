/*
 * Shows one feed post as a row and turns its taps into calls of actionBlock. The constructor wires
 * the child views once, and their callbacks end in raise, which adds the current post. A post
 * arrives through setModel, its name, company and time are written only by setData, and
 * layoutSubviews hands it on to the content, comment and bar views. The static height functions
 * give the row height that layoutSubviews relies on, so the two must change together.
 */
#include "circle/feed/JobCircleListCell.h"

#include "base/screen/ColorAdditions.h"
#include "circle/feed/JobCircleCommentView.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/feed/JobCircleInteractView.h"
#include "circle/support/CircleLayout.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "widgets/ImageViewLoading.h"

JobCircleListCell::JobCircleListCell(const std::string& reuseIdentifier, size_t)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      headerView_(std::make_shared<ui::ImageView>()),
      titleLabel_(std::make_shared<ui::Label>()),
      companyLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()),
      stateContentView_(std::make_shared<JobCircleContentView>(false)),
      commentView_(std::make_shared<JobCircleCommentView>()),
      interactView_(std::make_shared<JobCircleInteractView>()),
      separteView_(std::make_shared<ui::View>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto grey = ColorAdditions::colorWithStringColorAlpha("#808080", 1);
    headerView_->setClipsToBounds(true);
    // Half of the 45-point side set in layoutSubviews, which makes the picture a circle.
    headerView_->layer().setCornerRadius(22.5);
    headerView_->setUserInteractionEnabled(true);
    titleLabel_->setFont(ui::Font::systemFont(15));
    titleLabel_->setUserInteractionEnabled(true);
    companyLabel_->setFont(ui::Font::systemFont(14));
    companyLabel_->setTextColor(grey);
    companyLabel_->setUserInteractionEnabled(true);
    timeLabel_->setFont(ui::Font::systemFont(11));
    timeLabel_->setTextColor(ColorAdditions::imMidLightGrayColor());
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    // The picture, name and company all lead to the author action. The callbacks hold a plain
    // this, so the views that keep them must not outlive the cell.
    for (auto* view : {static_cast<ui::View*>(headerView_.get()), static_cast<ui::View*>(titleLabel_.get()),
                       static_cast<ui::View*>(companyLabel_.get())})
        view->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toDetailAciton(); }));
    stateContentView_->locationBtn().addTarget(this, [this](ui::Control&) { toMapAction(); }, ui::TouchUpInside);
    commentView_->clickBlock = [this](const std::optional<fd::Value>& target) { replayActionWithDict(target); };
    // The three buttons share one handler, which tells them apart by comparing the sender's
    // pointer.
    for (const auto& button : {interactView_->commentBtn(), interactView_->praiseBtn(), interactView_->phoneBtn()})
        button->addTarget(this, [this](ui::Control& sender) { btnClickAction(static_cast<ui::Button*>(&sender)); },
                          ui::TouchUpInside);
    separteView_->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#F0F0F0", 1));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             headerView_, titleLabel_, companyLabel_, timeLabel_, stateContentView_, commentView_, interactView_,
             separteView_})
        contentView().addSubview(view);
}

double JobCircleListCell::getCellHeightWithModel(const JobCircleModel& post) {
    // The fixed parts add up to 115, so a folded content of 100 and comments of 60 give a row of
    // 275. The false must match the folding given to stateContentView_ in the constructor.
    return JobCircleContentView::getContentViewHeightWithModelWithShowAll(post, false) + 50 +
           JobCircleCommentView::getCommentViewHeightWithModel(post) + 45 + 10 + 10;
}

double JobCircleListCell::getCellHeightWithModel(const JobCircleModel& post, KeptHeight& kept) {
    // A comment value that is not an array counts as no comments.
    const size_t comments = post.comment.is_array() ? post.comment.size() : 0;
    const bool address = post.comyadress && !post.comyadress->empty();
    const double width = CircleLayout::screenWidth();
    // Pictures and comments are compared by number, the text by its content. The screen's width is
    // part of the check because the text wraps differently on another width.
    if (kept.measured && kept.content == post.content && kept.pictures == post.images.size() &&
        kept.comments == comments && kept.topicHeight == post.topicHeight && kept.address == address &&
        kept.width == width)
        return kept.height;
    // The values follow the order in which KeptHeight declares its fields, so a field added or
    // moved there has to be matched here.
    kept = {true, post.content, post.images.size(), comments, post.topicHeight, width, address,
            getCellHeightWithModel(post)};
    return kept.height;
}

// Neither setModel nor layoutSubviews writes these three labels, so this has to be called after a
// new post is set. Missing values become empty text, which clears what a reused row showed before.
void JobCircleListCell::setData() {
    if (!model_) return;
    titleLabel_->setText(model_->name.value_or(""));
    companyLabel_->setText(model_->comyname.value_or(""));
    timeLabel_->setText(model_->timeStr.value_or(""));
}

void JobCircleListCell::raise(int type, const std::optional<fd::Value>& dictionary, JobCircleListCell* cell) {
    // The post passed on may be null, and the cell is null for praise and call, so the owner's
    // block has to allow for both.
    if (actionBlock) actionBlock(type, dictionary, model_, cell);
}

void JobCircleListCell::toMapAction() { raise(kPlace, std::nullopt, this); }

void JobCircleListCell::toDetailAciton() { raise(kAuthor, std::nullopt, this); }

void JobCircleListCell::replayActionWithDict(const std::optional<fd::Value>& target) {
    // A comment target means a reply to it; no target means the post is to be opened. The comment
    // button also raises kComment but with no dictionary, which is how the owner can tell a new
    // comment from a reply.
    if (target)
        raise(kComment, target, this);
    else
        raise(kOpen, std::nullopt, this);
}

void JobCircleListCell::btnClickAction(const ui::Button* sender) {
    if (sender == interactView_->commentBtn().get()) {
        raise(kComment, std::nullopt, this);
    } else if (sender == interactView_->praiseBtn().get()) {
        // Carries the post author's name and id. Both keys are set even when the post lacks them,
        // then with an empty Value.
        fd::Value author = fd::Value::object();
        author["replyname"] = model_ && model_->name ? fd::Value(*model_->name) : fd::Value();
        author["replyuid"] = model_ && model_->userid ? fd::Value(*model_->userid) : fd::Value();
        raise(kPraise, author, nullptr);
    } else if (sender == interactView_->phoneBtn().get()) {
        raise(kCall, std::nullopt, nullptr);
    }
}

void JobCircleListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Without a post the child views keep the frames and contents they had.
    if (!model_) return;
    const double w = CircleLayout::screenWidth();
    const double contentHeight = stateContentView_->contentViewHeight(*model_);
    const double commentHeight = JobCircleCommentView::getCommentViewHeightWithModel(*model_);
    headerView_->setFrame({12, 12, 45, 45});
    // Layout can run many times for one post, so the picture is asked for only when its address
    // changes. An unset headerAsked_ differs even from an empty string, so the first pass always
    // asks and a post without a picture gets there too.
    if (headerAsked_ != model_->image.value_or("")) {
        headerAsked_ = model_->image.value_or("");
        ImageViewLoading::setImageWithURL(headerView_, *headerAsked_, ui::Image::named("bossDefault"));
    }
    titleLabel_->setFrame({67, 15, CircleLayout::scaled(175), 17});
    companyLabel_->setFrame({67, 37, w - 67 - 15, 15});
    // Ends 12 points before the right edge: in a row 320 wide it runs from 230 to 308.
    timeLabel_->setFrame({bounds().size.width - 90, 15, 78, 20});
    stateContentView_->setFrame({12, 52, w - 24, contentHeight});
    // Each frame starts from the one above it, so the content must be placed first. Content of 100
    // ends at 152, comments of 60 then end at 212, and the bar starts at 222.
    commentView_->setFrame({12, stateContentView_->frame().maxY(), w - 24, commentHeight});
    commentView_->setModel(model_);
    stateContentView_->setModel(model_);
    stateContentView_->setImageUrlWithCount(model_->images.size());
    interactView_->setFrame({0, commentView_->frame().maxY() + 10, w, 45});
    interactView_->setModel(model_);
    // Measured from the row's bottom, unlike the views above, so its place depends on the height
    // the table gave the row.
    separteView_->setFrame({0, bounds().size.height - 10, w, 10});
}
