/*
 * Builds a message row once and refills it as the table reuses the cell. Creation goes through
 * make, which lays out the fixed subviews and attaches the long press. After that, each
 * setCellData call stores the row and moves the title and tag to suit the text. The stored row is
 * also what a long press hands to the delegate, so the gesture reports the latest data given to
 * the cell.
 */
#include "recruiting/hub/JobMsgTableViewCell.h"

#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/badge/IMBadgeView.h"

#include <algorithm>
#include <cstdlib>

std::shared_ptr<JobMsgTableViewCell> JobMsgTableViewCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<JobMsgTableViewCell>(reuseIdentifier);
    // Kept out of the constructor because build calls shared_from_this, which needs a shared_ptr
    // that already owns the cell.
    cell->build();
    return cell;
}

JobMsgTableViewCell::JobMsgTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void JobMsgTableViewCell::build() {
    double width = ui::Screen::main().bounds().width();
    iconView = ui::make<ui::ImageView>(ui::Rect(12, 12.5, 50, 50));
    iconView->layer().setCornerRadius(25);
    iconView->setClipsToBounds(true);
    contentView().addSubview(iconView);
    titleLabel = ui::make<ui::Label>(ui::Rect(74, 14, width - 160, 22));
    titleLabel->setFont(ui::Font::systemFont(16));
    titleLabel->setTextColor(ColorAdditions::imBlackColor());
    contentView().addSubview(titleLabel);
    typeLabel = ui::make<ui::Label>(ui::Rect(0, 16, 60, 18));
    typeLabel->setFont(ui::Font::systemFont(12));
    typeLabel->setTextColor(ColorAdditions::imQvOrangeColor());
    contentView().addSubview(typeLabel);
    detailLabel = ui::make<ui::Label>(ui::Rect(74, 42, width - 90, 20));
    detailLabel->setFont(ui::Font::systemFont(14));
    detailLabel->setTextColor(ColorAdditions::imGrayFontColor());
    contentView().addSubview(detailLabel);
    timeLabel = ui::make<ui::Label>(ui::Rect(width - 90, 14, 78, 18));
    timeLabel->setFont(ui::Font::systemFont(12));
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    timeLabel->setTextColor(ColorAdditions::imGrayFontColor());
    contentView().addSubview(timeLabel);
    badge = IMBadgeView::badgeViewWithNum(0);
    badge->setFrame(ui::Rect(50, 8, 20, 20));
    contentView().addSubview(badge);
    auto line = ui::make<ui::View>(ui::Rect(74, 74.5, width - 74, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(line);

    // The cell owns the recognizer and the recognizer owns this closure, so a strong pointer here
    // would keep the cell alive forever.
    std::weak_ptr<JobMsgTableViewCell> weak = std::static_pointer_cast<JobMsgTableViewCell>(shared_from_this());
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        // A long press passes through several states; acting on Began alone gives one call per
        // press.
        if (!self || g.state() != ui::GestureState::Began || !self->row_) return;
        if (auto d = self->delegate.lock()) d->longPressAction(self->row_);
    });
    addGestureRecognizer(press);
}

void JobMsgTableViewCell::setCellData(const JobMsgRow& row) {
    row_ = row;
    // With a null row the labels keep their last text, while long presses are ignored.
    if (!row) return;
    iconView->setImage(row->iconName && !row->iconName->empty() ? ui::Image::named(*row->iconName)
                                                               : ui::Image::named("job_msg_default_head"));
    titleLabel->setText(row->titleText.value_or(""));
    // Sizing to the text first gives its natural width, which is then capped so the tag can follow
    // the title. On a 375-point screen the cap is 175: a title measuring 220 is cut to 175 and the
    // tag starts at 74 + 175 + 6 = 255.
    titleLabel->sizeToFit();
    double titleWidth = std::min(titleLabel->frame().width(), ui::Screen::main().bounds().width() - 200);
    titleLabel->setFrame(ui::Rect(74, 14, titleWidth, 22));
    typeLabel->setText(row->resumeTypeStr.value_or(""));
    typeLabel->setHidden(!row->resumeTypeStr);
    typeLabel->setFrame(ui::Rect(74 + titleWidth + 6, 16, 60, 18));
    detailLabel->setText(row->firstText.value_or(""));
    timeLabel->setText(row->time && *row->time > 0 ? DateAdditions::simpleTimeFormatMsgString(*row->time) : "");
    // The sign is dropped, so -3 shows as 3; only an exact 0 hides the badge.
    badge->setBadgeNumber(static_cast<int>(std::llabs(row->unreadCount)));
    badge->setHidden(row->unreadCount == 0);
}
