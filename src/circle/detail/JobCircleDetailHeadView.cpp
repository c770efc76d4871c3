/*
 * Lays out the head of a post from top to bottom, where each part's position follows from the one
 * above it. The owner calls setModel and then setData, which fills the name, company and time and
 * asks for a layout; layoutSubviews does the rest, including pictures, praise strip and comment
 * count. getHeightWithModel computes the height for the same post without a view, so its sum and
 * the frames in layoutSubviews belong together. Taps on the parts all end in raise, which hands a
 * type code to actionBlock.
 */
#include "circle/detail/JobCircleDetailHeadView.h"

#include "base/screen/ColorAdditions.h"
#include "circle/detail/JobCircleDetailPraiseView.h"
#include "circle/feed/JobCircleContentView.h"
#include "circle/support/CircleLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "widgets/ImageViewLoading.h"

namespace {

// An image view without a picture, used as a plain coloured bar; the caller sets its frame.
std::shared_ptr<ui::ImageView> line(const std::string& colour) {
    auto view = std::make_shared<ui::ImageView>();
    view->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha(colour, 1));
    return view;
}

std::shared_ptr<ui::Label> label(double size, const std::string& colour) {
    auto view = std::make_shared<ui::Label>();
    view->setFont(ui::Font::systemFont(size));
    view->setTextColor(ColorAdditions::colorWithStringColorAlpha(colour, 1));
    return view;
}

// A comment value that is missing or not an array counts as no comments. Height and layout both
// use this test, so they agree on whether the comment line is there.
bool hasComments(const JobCircleModel& post) { return post.comment.is_array() && !post.comment.empty(); }

}  // namespace

JobCircleDetailHeadView::JobCircleDetailHeadView(const ui::Rect& frame, size_t)
    : ui::View(frame),
      headerView_(std::make_shared<ui::ImageView>()),
      lineView1_(line("#e6e6e6")),
      lineView2_(line("#e6e6e6")),
      nameLabel_(label(13, "#333333")),
      companyLabel_(label(13, "#999999")),
      timeLabel_(label(12, "#999999")),
      commentTipLabel_(label(13, "#333333")),
      contentView_(std::make_shared<JobCircleContentView>(true)),
      separteView_(std::make_shared<ui::View>()) {
    setBackgroundColor(ui::Color::whiteColor());
    headerView_->setClipsToBounds(true);
    headerView_->layer().setCornerRadius(22.5);
    headerView_->setUserInteractionEnabled(true);
    nameLabel_->setUserInteractionEnabled(true);
    // Avatar and name lead to the same action. The handlers hold a bare this, so these two views
    // must not receive taps after the head view is gone.
    for (auto* view : {static_cast<ui::View*>(headerView_.get()), static_cast<ui::View*>(nameLabel_.get())})
        view->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toBossDetailVc(); }));
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    contentView_->locationBtn().addTarget(this, [this](ui::Control&) { toMapAction(); }, ui::TouchUpInside);

    const double w = CircleLayout::screenWidth();
    separteView_->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#edeff1", 1));
    auto top = line("#e6e6e6"), bottom = line("#e6e6e6");
    top->setFrame({0, 0, w, 1});
    bottom->setFrame({0, 9.5, w, 1});
    separteView_->addSubview(top);
    separteView_->addSubview(bottom);

    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             headerView_, nameLabel_, companyLabel_, contentView_, timeLabel_, separteView_, lineView1_,
             commentTipLabel_, lineView2_})
        addSubview(view);
}

// Adds 46 for the author rows, 10 for the separator and 30 for the comment line if there are
// comments. A post of 200 with a strip of 84 and comments gives 200 + 46 + 84 + 10 + 30 = 370;
// without strip and comments it gives 256.
double JobCircleDetailHeadView::getHeightWithModel(const JobCircleModel& post) {
    return JobCircleContentView::getContentViewHeightWithModelWithShowAll(post, true) + 46 +
           JobCircleDetailPraiseView::getPraiseViewHeightWithModel(post) + 10 + (hasComments(post) ? 30 : 0);
}

// Creates the strip and its handlers but does not add it to this view; layoutSubviews does that
// and replaces the starting frame. A call is enough to create it, so use hasPraiseView to ask
// whether it exists.
JobCircleDetailPraiseView& JobCircleDetailHeadView::praiseView() {
    if (!praiseView_) {
        praiseView_ = JobCircleDetailPraiseView::create({0, 0, CircleLayout::screenWidth(), 84});
        praiseView_->clickBtn().addTarget(this, [this](ui::Control&) { allPraiserClickAction(); }, ui::TouchUpInside);
        // An entry means one praiser was tapped; no entry is treated like the button for all
        // praisers.
        praiseView_->clickBlock = [this](const std::optional<fd::Value>& entry) {
            if (entry)
                raise("7", entry);
            else
                raise("6", std::nullopt);
        };
    }
    return *praiseView_;
}

// Must follow setModel, which neither fills labels nor asks for a layout. Without a model it does
// nothing.
void JobCircleDetailHeadView::setData() {
    if (!model_) return;
    nameLabel_->setText(model_->name.value_or(""));
    companyLabel_->setText(model_->comyname.value_or(""));
    timeLabel_->setText(model_->timeStr.value_or(""));
    contentView_->setNeedsLayout();
    setNeedsLayout();
}

void JobCircleDetailHeadView::raise(const std::string& type, const std::optional<fd::Value>& object) {
    // Calling an empty std::function throws, so taps without an owner's block are dropped here.
    if (actionBlock) actionBlock(type, object);
}

void JobCircleDetailHeadView::toBossDetailVc() { raise("5", std::nullopt); }

void JobCircleDetailHeadView::allPraiserClickAction() { raise("6", std::nullopt); }

void JobCircleDetailHeadView::toMapAction() { raise("8", std::nullopt); }

void JobCircleDetailHeadView::layoutSubviews() {
    if (!model_) return;
    const double w = CircleLayout::screenWidth();
    // True on the first layout of a post object. Later passes skip the image requests, so new
    // pictures put into the same object are not picked up.
    const bool load = loaded_ != model_.get();
    loaded_ = model_.get();

    headerView_->setFrame({15, 10, 45, 45});
    if (load) ImageViewLoading::setImageWithURL(headerView_, model_->image.value_or(""), ui::Image::named("bossDefault"));
    nameLabel_->setFrame({70, 15, CircleLayout::scaled(175), 15});
    companyLabel_->setFrame({70, nameLabel_->frame().maxY() + 5, 200, 12});
    // Ends 12 points from the right edge: a width of 375 puts it from 285 to 363.
    timeLabel_->setFrame({bounds().size.width - 90, 15, 78, 20});

    const double contentHeight = JobCircleContentView::getContentViewHeightWithModelWithShowAll(*model_, true);
    // The company label ends at 15 + 15 + 5 + 12 = 47, so a content height of 200 puts the bottom
    // at 247.
    contentView_->setFrame({12, companyLabel_->frame().maxY(), w - 24, contentHeight});
    if (load) {
        contentView_->setModel(model_);
        contentView_->clearViews();
        contentView_->configImageContentViewWithModel(*model_);
        contentView_->setImageUrlWithCount(model_->images.size());
    }
    contentView_->setNeedsLayout();
    const double contentBottom = contentView_->frame().maxY();
    lineView1_->setFrame({0, contentBottom + 1, w, 1});

    const double stripHeight = JobCircleDetailPraiseView::getPraiseViewHeightWithModel(*model_);
    // The strip is made only when it has a height. With a content bottom of 247 the line sits at
    // 248, an 84 point strip runs from 249 to 333, and the separator follows there.
    if (stripHeight > 0) {
        auto& strip = praiseView();
        strip.setFrame({0, lineView1_->frame().maxY(), w, stripHeight});
        // The other branch takes the strip out of the view, so it may have to be added again.
        if (!strip.superview()) addSubview(praiseView_);
        strip.setModel(model_);
        strip.setHidden(false);
        separteView_->setFrame({0, strip.frame().maxY(), w, 10});
        lineView1_->setHidden(false);
    } else {
        // Tests the member and not praiseView(), which would create a strip just to hide it.
        if (praiseView_) {
            praiseView_->setHidden(true);
            praiseView_->removeFromSuperview();
        }
        separteView_->setFrame({0, contentBottom, w, 10});
        lineView1_->setHidden(true);
    }

    commentTipLabel_->setFrame({12, separteView_->frame().maxY() + 6, 120, 13});
    commentTipLabel_->setText("评论 " + model_->cnum.value_or(""));
    // With comments, the separator and the count are shown. Without them both are hidden and a
    // thin line closes the view instead: at a height of 256 it lies at 255.
    const bool comments = hasComments(*model_);
    commentTipLabel_->setHidden(!comments);
    separteView_->setHidden(!comments);
    lineView2_->setHidden(comments);
    if (!comments) lineView2_->setFrame({0, bounds().size.height - 1, w, 1});
}
