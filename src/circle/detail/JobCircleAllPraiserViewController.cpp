/*
 * Shows a list of praisers in a plain table, one reusable cell per entry. The entries are turned
 * into models by setItemsDataWithArray, which may run before or after the table exists. The table
 * then asks the controller for cells, and each cell fills itself from its model at its next
 * layout.
 */
#include "circle/detail/JobCircleAllPraiserViewController.h"

#include "base/screen/ColorAdditions.h"
#include "circle/support/CircleLayout.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "widgets/ImageViewLoading.h"

JobCirclePraiserCell::JobCirclePraiserCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "identifi"),
      headerImage_(std::make_shared<ui::ImageView>()),
      nameLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    headerImage_->setClipsToBounds(true);
    // Half of the 50 point side, which with clipping makes the avatar a circle.
    headerImage_->layer().setCornerRadius(25);
    for (auto* text : {nameLabel_.get(), timeLabel_.get()}) {
        text->setFont(ui::Font::systemFont(14));
        text->setTextColor(ColorAdditions::imLightGrayColor());
    }
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(nameLabel_);
    contentView().addSubview(timeLabel_);
    contentView().addSubview(headerImage_);
}

// Only stores the praiser and asks for a layout; texts and avatar are set in layoutSubviews.
void JobCirclePraiserCell::setModel(std::shared_ptr<JobCirclePraiseModel> praiser) {
    model_ = std::move(praiser);
    setNeedsLayout();
}

void JobCirclePraiserCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!model_) return;
    headerImage_->setFrame({12, 12, 50, 50});
    // Layout can run many times for one praiser, so the avatar is asked for again only when the
    // model object has changed. The texts are set on each pass.
    if (loaded_ != model_.get()) {
        loaded_ = model_.get();
        ImageViewLoading::setImageWithURL(headerImage_, model_->image.value_or(""), ui::Image::named("bossDefault"));
    }
    nameLabel_->setFrame({74, 29, 200, 16});
    nameLabel_->setText(model_->subname.value_or(""));
    // Keeps 12 points free at the right edge: on a 375 point screen the label runs from 263 to
    // 363. Its top of 29 and height of 16 centre it in the 74 point row.
    timeLabel_->setFrame({CircleLayout::screenWidth() - 100 - 12, 29, 100, 16});
    timeLabel_->setText(model_->timeStr.value_or(""));
}

std::shared_ptr<JobCircleAllPraiserViewController> JobCircleAllPraiserViewController::init() {
    return std::make_shared<JobCircleAllPraiserViewController>();
}

// The old entries go first, so a value that is not an array leaves the list empty. Before
// viewDidLoad there is no table to reload, and the rows are read when the table first asks for
// them.
void JobCircleAllPraiserViewController::setItemsDataWithArray(const fd::Value& entries) {
    items.clear();
    if (!entries.is_array()) return;
    for (const auto& entry : entries) items.push_back(JobCirclePraiseModel::initWithDictionary(entry));
    if (myTableView) myTableView->reloadData();
}

void JobCircleAllPraiserViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("全部赞");
    const ui::Size screen = ui::Screen::main().size();
    myTableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height - 64}, ui::TableViewStyle::Plain);
    myTableView->setTableFooterView(std::make_shared<ui::View>());
    // shared_from_this needs the controller to be owned by a shared_ptr already, which init
    // provides.
    auto self = std::static_pointer_cast<JobCircleAllPraiserViewController>(shared_from_this());
    myTableView->dataSource = self;
    myTableView->setDelegate(self);
    view()->addSubview(myTableView);
}

std::shared_ptr<ui::TableViewCell> JobCircleAllPraiserViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath path) {
    // The identifier must be the one the cell's constructor passes to its base, or no cell would
    // be found for reuse.
    auto cell = std::dynamic_pointer_cast<JobCirclePraiserCell>(table.dequeueReusableCellWithIdentifier("identifi"));
    if (!cell) cell = std::make_shared<JobCirclePraiserCell>();
    // A row outside items gets the cell back with its model untouched, instead of reading past the
    // end.
    if (path.row >= 0 && static_cast<size_t>(path.row) < items.size()) cell->setModel(items[static_cast<size_t>(path.row)]);
    return cell;
}
