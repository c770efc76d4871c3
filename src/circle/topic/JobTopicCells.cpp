/*
 * Builds the two kinds of row on the topic screen. One cell hands the chosen topics to a wrapping
 * tag container and swaps it for a hint when there are none; the other shows a single topic with
 * its count. Taps travel outwards through callbacks: a tag's click handler calls the cell's block
 * with the topic, and the cells change no list themselves.
 */
#include "circle/topic/JobTopicCells.h"

#include "ui/Layer.h"
#include "ui/Screen.h"
#include "circle/support/CircleLayout.h"

JobTagContainerCell::JobTagContainerCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      containerView_(std::make_shared<JobTopicContainerView>(ui::Rect{0, 0, CircleLayout::screenWidth(), 0})),
      noTagLabel_(std::make_shared<ui::Label>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Set before the first layout, because the container reads this flag when it creates a tag and
    // keeps that tag for later layouts.
    containerView_->isShowDeleteBtn = true;
    containerView_->isTopicBtnEnabled = true;
    containerView_->horSpace = 20;
    containerView_->verSpace = 10;
    containerView_->containerBtnClickBlock = [this](std::shared_ptr<JobTopicModel> topic) {
        if (topicBtnActionBlock) topicBtnActionBlock(std::move(topic));
    };
    contentView().addSubview(containerView_);
    noTagLabel_->setText("最多3个话题");
    noTagLabel_->setFont(ui::Font::systemFont(13));
    noTagLabel_->setTextColor(ui::Color::white(216.0 / 255));
    noTagLabel_->setFrame({15, (frame().height() - 15) / 2, CircleLayout::screenWidth() - 30, 15});
    noTagLabel_->setHidden(true);
    contentView().addSubview(noTagLabel_);
}

// Lays out the tags but drops the height and leaves the hint as it is; getHeightWithArray is what
// switches between the two.
void JobTagContainerCell::setTopicArray(const JobTopicList& topics) { containerView_->getViewHeightWithArray(topics); }

double JobTagContainerCell::getHeightWithArray(const JobTopicList& topics) {
    const double height = containerView_->getViewHeightWithArray(topics);
    if (height == 0) {
        containerView_->setHidden(true);
        noTagLabel_->setHidden(false);
        // Centres the 15 high hint in the 45 high row: (45 - 15) / 2 puts its top at 15.
        noTagLabel_->setFrame({15, (45 - 15) / 2.0, CircleLayout::screenWidth() - 30, 15});
        return 45;
    }
    noTagLabel_->setHidden(true);
    containerView_->setHidden(false);
    return height;
}

JobTopicMainCell::JobTopicMainCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      topicNameView_(std::make_shared<JobTopicTagView>(ui::Rect{}, false)),
      countLabel_(std::make_shared<ui::Label>()),
      bottomLine_(std::make_shared<ui::View>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    topicNameView_->topicBtn().layer().setCornerRadius(2);
    topicNameView_->topicBtn().layer().setBorderWidth(1);
    // The tag is built without a badge, so the string can be ignored: a tap on the topic button is
    // what raises it.
    topicNameView_->clickBlock = [this](const std::string&) {
        if (block && model_) block(model_);
    };
    contentView().addSubview(topicNameView_);
    countLabel_->setFont(ui::Font::systemFont(12));
    countLabel_->setTextAlignment(ui::TextAlignment::Right);
    countLabel_->setTextColor(ui::Color::white(27.0 / 255));
    contentView().addSubview(countLabel_);
    bottomLine_->setBackgroundColor(ui::Color::white(199.0 / 255));
    contentView().addSubview(bottomLine_);
}

void JobTopicMainCell::setModel(std::shared_ptr<JobTopicModel> model) {
    model_ = std::move(model);
    topicNameView_->setModel(model_);
    topicNameView_->topicBtn().setTitle(model_ && model_->topicname ? *model_->topicname : "");
    countLabel_->setText(model_ && model_->topicnum ? *model_->topicnum : "");
    setNeedsLayout();
}

void JobTopicMainCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const std::string name = model_ && model_->topicname ? *model_->topicname : "(null)";
    const double w = JobTopicTagView::titleWidth(name, 25);
    // The tag insets its button by 7.5, so the button starts at 15, 10 and is w + 30 wide; at 25
    // high it sits centred in a 45 high row.
    topicNameView_->setFrame({7.5, 2.5, w + 45, 40});
    countLabel_->setFrame({CircleLayout::screenWidth() - 50, 10, 40, 30});
    bottomLine_->setFrame({0, bounds().height() - 1, bounds().width(), 1});
}
