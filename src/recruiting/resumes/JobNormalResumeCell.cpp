/*
 * Fills a resume row that adds a centred subtitle, a right-aligned text and a call button to the
 * base cell. createdChildren() has to run before initDataWithIndex(), which writes to those views
 * without checking them. Filling the row keeps the data model, and a tap on the button later reads
 * the phone number from that kept model and hands it to the delegate.
 */
#include "recruiting/resumes/JobNormalResumeCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobNormalResumeCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    subtitleLabel = ui::make<ui::Label>();
    subtitleLabel->setBackgroundColor(ui::Color::clear());
    subtitleLabel->setFont(FontAdditions::im26pxFont());
    subtitleLabel->setTextAlignment(ui::TextAlignment::Center);
    subtitleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    otherLabel = ui::make<ui::Label>();
    otherLabel->setBackgroundColor(ui::Color::clear());
    otherLabel->setFont(FontAdditions::im26pxFont());
    otherLabel->setTextAlignment(ui::TextAlignment::Right);
    otherLabel->setTextColor(ColorAdditions::imLightGrayColor());
    callButton = ui::Button::withType(ui::ButtonType::Custom);
    callButton->setImage(ui::Image::named("job_callphone_normal"));
    // The button belongs to the cell, so a strong pointer in its handler would form a cycle and
    // keep both alive.
    std::weak_ptr<JobNormalResumeCell> weak = std::static_pointer_cast<JobNormalResumeCell>(shared_from_this());
    callButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->callPhone(); }, ui::TouchUpInside);
    contentView().addSubview(subtitleLabel);
    contentView().addSubview(otherLabel);
    contentView().addSubview(callButton);
    setTextLeft(15);
}

void JobNormalResumeCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    layoutChildren();
}

void JobNormalResumeCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // The button is created after both labels, so once it exists the labels do too.
    if (!callButton) return;
    double width = contentView().bounds().width();
    // A cell that has no size yet is laid out against the screen width, and against cellHeight
    // below.
    if (width <= 0) width = ui::Screen::main().bounds().width();
    double height = contentView().bounds().height() > 0 ? contentView().bounds().height() : cellHeight;
    otherLabel->setFrame(ui::Rect(width - 15 - 90, titleTop_, 90, 15));
    ui::Size image = callButton->image(ui::StateNormal) ? callButton->image(ui::StateNormal)->size()
                                                                : ui::Size(0, 0);
    // Pinned 15 from the right and 10 from the bottom at the image's own size: a 30x30 image in a
    // 320x80 cell lands at (275, 40). Without an image the frame is empty.
    callButton->setFrame(ui::Rect(width - 15 - image.width, height - 10 - image.height, image.width, image.height));
    // 15 repeats the left text inset set in createdChildren() and 5 is the gap after the title, so
    // a title width of 60 puts the subtitle at x = 80.
    subtitleLabel->setFrame(ui::Rect(titleWidth_ + 15 + 5, 8.5, 55, titleLabel->frame().height()));
}

void JobNormalResumeCell::initDataWithIndex(std::shared_ptr<JobResumeCellDataModel> data, int64_t index) {
    dataModel = std::move(data);
    if (!dataModel) return;
    const auto& d = *dataModel;
    callButton->setTag(static_cast<int>(index + 1000));
    auto row = std::make_shared<JobResumeCellModel>();
    row->firstText = d.secInfo;
    // Type 2 rows have a grey title whatever isRead says, and no second line. The other branch
    // shows the two views again, because the same cell may have held a type 2 row before.
    if (d.type == 2) {
        callButton->setHidden(true);
        subtitleLabel->setHidden(true);
        titleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    } else {
        row->secondText = d.thiInfo;
        callButton->setHidden(false);
        subtitleLabel->setHidden(false);
        titleLabel->setTextColor(d.isRead ? ColorAdditions::imLightGrayColor() : ColorAdditions::imDarkGrayColor());
    }
    row->titleText = d.deliverName;
    row->dateType = 0;
    row->userData = dataModel;
    row->otherText = getTimeString(d.date);
    otherLabel->setText(row->otherText.value_or(""));
    setCellData(row);
    if (d.deliverNameLast && !d.deliverNameLast->empty()) subtitleLabel->setText(*d.deliverNameLast);
    layoutChildren();
}

void JobNormalResumeCell::callPhone() {
    auto d = delegate.lock();
    // A tap is dropped when the delegate is gone, does not take calls, or no data was set.
    if (!d || !d->respondsToCallPhone() || !dataModel) return;
    d->callPhoneActionWithPhoneNum(dataModel->phone);
}
