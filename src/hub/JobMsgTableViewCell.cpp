/*
 * Builds the cell's views once in createdChildren and refills them in setCellData for each row the
 * cell is given. createdChildren has to run first, because the filling code uses the views without
 * checking them. Within setCellData, showLines comes first: it places the title, and the tag,
 * time, call button and icon strip take their positions from the title's frame. The row is kept in
 * row_, where the long press and the call button find it later. As cells are reused, each part is
 * also reset when the new row lacks it.
 */
#include "hub/JobMsgTableViewCell.h"

#include "hub/JobMsgIconWithNumView.h"

#include "base/DateAdditions.h"
#include "net/phone/JobUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/FontMarkup.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Clock.h"
#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/avatar/IMUserHeaderView.h"
#include "hub/support/RecruitingBasics.h"

#include <any>
#include <cmath>

namespace {

// Measures a two-character Chinese sample, giving one line's height whatever text a label will
// hold, even an empty one.
double fontLineHeight(const ui::Font& font) { return StringSizeAdditions::imSizeWithFont("高度", font).height; }

}  // namespace

// Adds no subviews here: createdChildren needs shared_from_this, which works only once a
// shared_ptr owns the cell.
JobMsgTableViewCell::JobMsgTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void JobMsgTableViewCell::createdChildren() {
    const double width = ui::Screen::main().bounds().width();
    iconView = ui::make<JobMsgIconWithNumView>();
    iconView->setFrame(ui::Rect(15, (kCellHeight - 45) / 2, 45, 45));
    contentView().addSubview(iconView);

    // The 100-wide time column ends 15 from the right edge. showLines subtracts the same two
    // numbers to limit the title, so change them together.
    timeLabel = ui::make<ui::Label>(ui::Rect(width - 15 - 100, 0, 100, 20));
    timeLabel->setFont(FontAdditions::im26pxFont());
    timeLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(timeLabel);

    subtitleLabel = ui::make<ui::Label>(ui::Rect(0, 0, 55, 0));
    subtitleLabel->setBackgroundColor(ui::Color::clear());
    subtitleLabel->setFont(FontAdditions::im26pxFont());
    subtitleLabel->setTextAlignment(ui::TextAlignment::Center);
    subtitleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    contentView().addSubview(subtitleLabel);

    phoneBtn = ui::Button::withType(ui::ButtonType::Custom);
    auto callImage = ui::Image::named("job_callphone_normal");
    phoneBtn->setImage(callImage);
    phoneBtn->setImage(ui::Image::named("job_callphone_pressed"), ui::StateHighlighted);
    phoneBtn->setAccessibilityLabel("msg_row_call");
    // The cell owns the button and the button owns this handler, so a strong pointer here would
    // keep the cell alive for good.
    std::weak_ptr<JobMsgTableViewCell> weak = std::static_pointer_cast<JobMsgTableViewCell>(shared_from_this());
    phoneBtn->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->phoneBtnClicked(); },
                        ui::TouchUpInside);
    // A missing picture still leaves a 30 by 30 area to tap.
    const ui::Size callSize = callImage ? callImage->size() : ui::Size{30, 30};
    contentView().addSubview(phoneBtn);

    // The resume-row parts.
    const double line = fontLineHeight(FontAdditions::im26pxFont());
    titleLabel = ui::make<ui::Label>(ui::Rect(kTextLeft, 8.5, 0, fontLineHeight(FontAdditions::imNormalBoldFont())));
    titleLabel->setFont(FontAdditions::imNormalBoldFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(titleLabel);
    firstLabel = ui::make<ui::Label>(ui::Rect(kTextLeft, 0, width - 15 - kTextLeft, line));
    firstLabel->setFont(FontAdditions::im26pxFont());
    firstLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    contentView().addSubview(firstLabel);
    secondLabel = ui::make<ui::Label>(ui::Rect(kTextLeft, 0, width - 15 - kTextLeft, line));
    secondLabel->setFont(FontAdditions::im26pxFont());
    secondLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    contentView().addSubview(secondLabel);
    lineView = ui::make<ui::View>(ui::Rect(kLineLeft, kCellHeight - 0.5, width - kLineLeft, 0.5));
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(lineView);

    // Stands in for firstLabel when the text carries font markup, so it starts hidden;
    // layoutRTLabel swaps the two.
    detailRTLab = ui::make<ui::Label>(ui::Rect(kTextLeft, 0, width - 15 - kTextLeft, 20));
    detailRTLab->setFont(FontAdditions::im26pxFont());
    detailRTLab->setTextColor(ColorAdditions::imMidLightGrayColor());
    detailRTLab->setHidden(true);
    contentView().addSubview(detailRTLab);

    // The strip keeps a zero-sized frame, so its icons are visible only because clipping is off.
    iconsView = ui::make<ui::View>(ui::Rect(0, 0, 0, 0));
    iconsView->setClipsToBounds(false);
    contentView().addSubview(iconsView);

    phoneBtn->setFrame(ui::Rect(width - 15 - callSize.width, 0, callSize.width, callSize.height));

    auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        // The recognizer's handler can run for several states of one press; acting on Began alone
        // gives one action per press.
        if (auto self = weak.lock(); self && g.state() == ui::GestureState::Began) self->longPressBegan();
    });
    addGestureRecognizer(press);
}

// The delegate is held weakly and may be gone, and a cell that has not been given a row has
// nothing to report.
void JobMsgTableViewCell::longPressBegan() {
    if (!row_) return;
    if (auto d = delegate.lock()) d->longPressAction(row_);
}

// The title and the one or two grey lines, the two centred where three would stand.
void JobMsgTableViewCell::showLines() {
    const auto& row = *row_;
    const ui::Size title = StringSizeAdditions::imSizeWithFont(row.titleText.value_or(""), titleLabel->font());
    const double firstHeight = fontLineHeight(firstLabel->font());
    titleLabel->setText(row.titleText.value_or(""));
    firstLabel->setText(row.firstText.value_or(""));
    double top = 8.5;
    if (recruiting::usable(row.secondText)) {
        secondLabel->setText(*row.secondText);
        secondLabel->setHidden(false);
    } else {
        secondLabel->setText("");
        secondLabel->setHidden(true);
        // Moves the block down by half the missing line and its gap: with a line height of 16, (16
        // + 1.5) / 2 + 8.5 puts the title at 17.25 instead of 8.5.
        top = (firstHeight + 1.5) / 2 + 8.5;
    }
    const double titleHeight = fontLineHeight(titleLabel->font());
    // A title longer than the room before the time is cut rather than drawn under it.
    const double maxTitle = ui::Screen::main().bounds().width() - kTextLeft - 15 - 100;
    titleLabel->setFrame(ui::Rect(kTextLeft, top, std::min(title.width, maxTitle), titleHeight));
    ui::Rect first = firstLabel->frame();
    // Stacked from the title down: 3.5 below the title, then 1.5 between the grey lines. The
    // second frame is updated even while hidden, so it is right when a later row shows it.
    first.origin.y = top + titleHeight + 3.5;
    firstLabel->setFrame(first);
    ui::Rect second = secondLabel->frame();
    second.origin.y = first.y() + first.height() + 1.5;
    secondLabel->setFrame(second);
}

void JobMsgTableViewCell::setCellData(const JobMsgRow& row) {
    // Stored before the null check, so a null row also replaces the old one and later presses and
    // calls do nothing.
    row_ = row;
    if (!row) return;
    showLines();
    const ui::Rect title = titleLabel->frame();
    const ui::Size measured = StringSizeAdditions::imSizeWithFont(row->titleText.value_or(""), titleLabel->font());
    // Uses the title's frame, not its measured width, so the tag follows a shortened title: 10 to
    // its right and 55 wide.
    subtitleLabel->setFrame(ui::Rect(title.x() + title.width() + 10, title.y(), 55, measured.height));

    // Icon: the named picture, else the initials of the title.
    if (recruiting::usable(row->iconName)) {
        // Picture and initials exclude each other. Each branch clears what the other may have left
        // from the cell's previous row.
        iconView->setUserNameIsOnline(std::string(), true);
        iconView->setImage(ui::Image::named(*row->iconName));
    } else {
        iconView->setImage(nullptr);
        const std::string name = row->titleText.value_or("");
        // Private letters and numbered seekers pass false for the left order. "求职者1234" has 7
        // characters and qualifies; a bare "求职者" has 3 and does not, nor does a real name.
        const bool fromRight = row->dataClassName == "JobMsgPrivateLetterManager" ||
                               (recruiting::charCount(name) > 3 && name.rfind("求职者", 0) == 0);
        iconView->setUserNameIsOnline(IMUserHeaderView::getShortNameLeftOrder(name, !fromRight), true);
    }
    iconView->setShowCount(row->showCount);
    iconView->setMessageCount(row->unreadCount);

    // Time: none for a deleted resume.
    bool deletedResume = false;
    // Resume rows are created with dateType 0, but the stored type is still checked, since the
    // cast gives null for other row data.
    if (row->dateType == 0) {
        if (const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&row->userData); held && *held)
            deletedResume = (*held)->isdel.value_or(0) != 0;
    }
    if (!row->time || deletedResume) timeLabel->setText("");
    else if (DateAdditions::isToday(*row->time)) timeLabel->setText(DateAdditions::dateWithHourMin(*row->time));
    else timeLabel->setText(DateAdditions::dateWithMD(*row->time));
    // Only the height on the row changes; x stays as createdChildren set it.
    timeLabel->setFrame(ui::Rect(timeLabel->frame().x(), title.y(), 100, 20));

    // Tag and call button.
    if (recruiting::usable(row->resumeTypeStr)) {
        subtitleLabel->setText(*row->resumeTypeStr);
        phoneBtn->setHidden(false);
    } else {
        subtitleLabel->setText("");
        phoneBtn->setHidden(true);
    }
    ui::Rect call = phoneBtn->frame();
    // Puts the button 1.5 under the time label, which starts at the title's top and is 20 high.
    call.origin.y = title.y() + 20 + 1.5;
    phoneBtn->setFrame(call);

    layoutRTLabel();
    createdIconItems(row);
}

void JobMsgTableViewCell::layoutRTLabel() {
    const std::string first = row_ ? row_->firstText.value_or("") : std::string();
    // Plain text stays in firstLabel. Text containing "<font" is styled into detailRTLab at the
    // same place, and firstLabel is hidden because it holds the raw markup.
    if (first.find("<font") != std::string::npos) {
        detailRTLab->setFrame(ui::Rect(firstLabel->frame().x(), firstLabel->frame().y(), firstLabel->frame().width(), 20));
        detailRTLab->setAttributedText(FontMarkup::styled(first, FontMarkup::Form::Lenient));
        detailRTLab->setHidden(false);
        firstLabel->setHidden(true);
    } else {
        // Clears the styled text of an earlier row before the plain label returns.
        detailRTLab->setAttributedText(std::nullopt);
        detailRTLab->setText("");
        detailRTLab->setHidden(true);
        firstLabel->setHidden(false);
    }
}

void JobMsgTableViewCell::createdIconItems(const JobMsgRow& row) {
    // Hiding the strip is enough here; its icon views stay inside for the next row that needs
    // them.
    if (!row || row->iconList.empty()) {
        iconsView->setHidden(true);
        return;
    }
    const ui::Rect title = titleLabel->frame();
    iconsView->setFrame(ui::Rect(title.x() + title.width() + 5, title.y() + 2, 0, 0));
    // A local copy of the subviews, so each addSubview below is paired with a push_back. View j
    // belongs to icon name j, which the loop relies on.
    auto strip = iconsView->subviews();
    for (size_t j = 0; j < row->iconList.size(); ++j) {
        auto image = ui::Image::named(row->iconList[j]);
        // A name without a real picture leaves its slot empty; the icons after it do not move up.
        if (!image || image->isPlaceholder()) {
            if (j < strip.size()) strip[j]->setHidden(true);
            continue;
        }
        if (j < strip.size()) {
            if (auto view = std::dynamic_pointer_cast<ui::ImageView>(strip[j])) {
                view->setHidden(false);
                view->setImage(image);
            }
            continue;
        }
        // Keeps later icons at their places when an earlier name had no picture.
        while (strip.size() < j) {
            auto gap = ui::make<ui::ImageView>(ui::Rect(0, 0, 0, 0));
            gap->setHidden(true);
            iconsView->addSubview(gap);
            strip.push_back(gap);
        }
        const ui::Size size = image->size();
        auto view = ui::make<ui::ImageView>(
            ui::Rect(static_cast<double>(j) * std::floor(size.width + 5), 0, size.width, size.height));
        view->setImage(image);
        iconsView->addSubview(view);
        strip.push_back(view);
    }
    // An earlier row may have had more icons; the surplus views are hidden and kept for reuse.
    for (size_t j = row->iconList.size(); j < strip.size(); ++j) strip[j]->setHidden(true);
    iconsView->setHidden(false);
}

void JobMsgTableViewCell::phoneBtnClicked() {
    if (!row_) return;
    // Rows of other kinds hold no resume, so the tap ends here for them.
    const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&row_->userData);
    if (!held || !*held) return;
    const auto& phone = (*held)->phone;
    // A missing phone number is passed on as an empty Value, leaving that case to
    // makeCallWithView.
    JobUtility::makeCallWithView(phone ? fd::Value(*phone) : fd::Value(), *this);
}
