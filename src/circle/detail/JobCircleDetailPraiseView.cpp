/*
 * Shows a post's praisers as one scrolling row of round avatars, with the praise count and a "全部"
 * button above it. setModel keeps the post, reloads the row and asks for layout; the row then
 * calls back for its count and its cells, and layoutSubviews fills in the count text. The row and
 * the static height both read the praise array through praiseCount, while the count text comes
 * from pnum. The post is shared, so one changed in place needs another setModel to show up.
 */
#include "circle/detail/JobCircleDetailPraiseView.h"

#include "base/screen/ColorAdditions.h"
#include "circle/support/CircleLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TextLayout.h"
#include "widgets/ImageViewLoading.h"

namespace {

size_t praiseCount(const JobCircleModel* post) { return post && post->praise.is_array() ? post->praise.size() : 0; }

// A praiser's avatar: its "headimage", else its "image".
std::string avatarOf(const fd::Value& entry) {
    // A key whose value is not a string is passed over, so {"headimage": 5, "image": "a.png"}
    // gives "a.png". An empty "headimage" string is still taken, and "image" is then not tried.
    for (const char* key : {"headimage", "image"})
        if (entry.is_object() && entry.contains(key) && entry.at(key).is_string()) return entry.at(key).get<std::string>();
    return "";
}

class AvatarCell : public ui::CollectionViewCell {
public:
    AvatarCell() : picture(std::make_shared<ui::ImageView>()) {
        setClipsToBounds(true);
        // 17.5 is half the 35-point item size set in the view's constructor; change one with the
        // other to keep the avatar round. The picture works out its own radius from its width.
        layer().setCornerRadius(17.5);
        picture->setClipsToBounds(true);
        contentView().addSubview(picture);
    }
    std::string typeName() const override { return "JobCirclePraiserAvatar"; }
    void layoutSubviews() override {
        ui::CollectionViewCell::layoutSubviews();
        const ui::Size size = contentView().bounds().size;
        picture->setFrame({0, 0, size.width, size.height});
        picture->layer().setCornerRadius(size.width / 2);
    }
    std::shared_ptr<ui::ImageView> picture;
    // The address last asked for, kept so that a reused cell can tell whether its picture already
    // fits the row.
    std::string loaded;
};

}  // namespace

std::shared_ptr<JobCircleDetailPraiseView> JobCircleDetailPraiseView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<JobCircleDetailPraiseView>(new JobCircleDetailPraiseView(frame));
    // Wired here and not in the constructor, since the row takes a shared_ptr to the view and none
    // exists until construction is over.
    view->myCollectionView_->dataSource = view;
    view->myCollectionView_->setDelegate(view);
    return view;
}

JobCircleDetailPraiseView::JobCircleDetailPraiseView(const ui::Rect& frame)
    : ui::View(frame),
      praiseCountLabel_(std::make_shared<ui::Label>()),
      allPraiserBtn_(std::make_shared<ui::Button>()),
      clickBtn_(std::make_shared<ui::Button>()) {
    setBackgroundColor(ui::Color::whiteColor());
    praiseCountLabel_->setFont(ui::Font::systemFont(14));
    praiseCountLabel_->setTextColor(ColorAdditions::colorWithStringColorAlpha("#333333", 1));

    // The arrow to the right of the title: the title moves left by the arrow's width, the arrow
    // right by the title's (a centred part moves by half its left inset less its right one).
    auto arrow = ui::Image::named("login_arrowicon");
    allPraiserBtn_->setImage(arrow);
    allPraiserBtn_->setTitle("全部");
    allPraiserBtn_->titleLabel().setFont(ui::Font::systemFont(15));
    ui::TextLayoutOptions measure;
    measure.font = ui::Font::systemFont(15);
    const double titleWidth = ui::TextLayout("全部", measure).size().width;
    // Without the arrow image the width is 0 and the title stays centred. With a title 30 wide and
    // an arrow 8 wide, the title moves by (-8 - 8) / 2 = -8 and the arrow by (30 + 30) / 2 = 30.
    const double arrowWidth = arrow ? arrow->size().width : 0;
    allPraiserBtn_->setTitleEdgeInsets({0, -arrowWidth, 0, arrowWidth});
    allPraiserBtn_->setImageEdgeInsets({0, titleWidth, 0, -titleWidth});
    allPraiserBtn_->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#333333", 1));
    clickBtn_->setAccessibilityLabel("circle_all_praisers");

    ui::CollectionViewFlowLayout layout;
    layout.scrollDirection = ui::CollectionViewFlowLayout::Direction::Horizontal;
    layout.itemSize = {35, 35};
    layout.sectionInset = {0, 12, 0, 12};
    layout.minimumLineSpacing = 10;
    myCollectionView_ = std::make_shared<ui::CollectionView>(ui::Rect{0, 40, CircleLayout::screenWidth() - 24, 35}, layout);
    myCollectionView_->setBackgroundColor(ui::Color::whiteColor());
    myCollectionView_->registerCell("myCell", [] { return std::make_shared<AvatarCell>(); });
    myCollectionView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toAllPraiseVC(); }));

    addSubview(praiseCountLabel_);
    addSubview(allPraiserBtn_);
    addSubview(clickBtn_);
    addSubview(myCollectionView_);
}

double JobCircleDetailPraiseView::getPraiseViewHeightWithModel(const JobCircleModel& post) {
    // 40 points for the title line, 35 for the avatars and 9 left below them. pnum plays no part
    // in this.
    return praiseCount(&post) > 0 ? 84 : 0;
}

void JobCircleDetailPraiseView::setModel(std::shared_ptr<JobCircleModel> post) {
    model_ = std::move(post);
    myCollectionView_->reloadData();
    setNeedsLayout();
}

void JobCircleDetailPraiseView::toAllPraiseVC() {
    if (clickBlock) clickBlock(std::nullopt);
}

int JobCircleDetailPraiseView::numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(praiseCount(model_.get()));
}

std::shared_ptr<ui::CollectionViewCell> JobCircleDetailPraiseView::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                          ui::IndexPath path) {
    auto cell = std::static_pointer_cast<AvatarCell>(view.dequeueReusableCellWithReuseIdentifier("myCell", path));
    const size_t index = static_cast<size_t>(path.item());
    // A negative item turns into a huge index in the cast and fails this test too.
    if (index < praiseCount(model_.get())) {
        const std::string address = avatarOf(model_->praise[index]);
        // Skips the load when a reused cell already shows this address. A fresh cell has an empty
        // address and no image, so the image test still lets it load.
        if (address != cell->loaded || !cell->picture->image()) {
            cell->loaded = address;
            ImageViewLoading::setImageWithURL(cell->picture, address, ui::Image::named("bossDefault"));
        }
    }
    return cell;
}

void JobCircleDetailPraiseView::didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) {
    const size_t index = static_cast<size_t>(path.item());
    if (index < praiseCount(model_.get()) && clickBlock) clickBlock(model_->praise[index]);
}

void JobCircleDetailPraiseView::layoutSubviews() {
    const double w = CircleLayout::screenWidth();
    allPraiserBtn_->setFrame({w - 62, 12, 50, 16});
    // The tap area is larger than the visible "全部" and contains it: at a width of 375 it spans 295
    // to 375, the button 313 to 363.
    clickBtn_->setFrame({w - 80, 0, 80, 40});
    praiseCountLabel_->setFrame({12, 12, 100, 13});
    const bool hasCount = model_ && model_->pnum.has_value();
    praiseCountLabel_->setHidden(!hasCount);
    if (hasCount) praiseCountLabel_->setText("赞过 " + *model_->pnum);
    myCollectionView_->setFrame({0, 40, w - 24, 35});
}
