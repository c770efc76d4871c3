/*
 * Fills the shared resume row for delivered resumes, adding a tag beside the name, a date and a
 * call button. initDataWithIndex chooses colours and visible parts by the model's type, passes
 * title and lines to the base's setCellData, and the layout here places the extra children from
 * the title's measured width and top. A tap reaches the delegate through callPhone.
 */
#include "resumes/JobNormalResumeCell.h"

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
    contentView().addSubview(subtitleLabel);
    otherLabel = addTimeLabel();
    // Held weakly because the cell owns the button that owns this closure.
    std::weak_ptr<JobNormalResumeCell> weak = std::static_pointer_cast<JobNormalResumeCell>(shared_from_this());
    callButton = addCallButton([weak] { if (auto s = weak.lock()) s->callPhone(); });
    callButton->setImage(ui::Image::named("job_callphone_normal"));
    // This lays the row out at once, so it comes after all the children exist.
    setTextLeft(15);
}

void JobNormalResumeCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    layoutChildren();
}

void JobNormalResumeCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    if (!callButton) return;
    placeTimeAndCall(*otherLabel, titleTop_, *callButton);
    // The tag starts 5 points after the title, counted from the left inset of 15: a title 60 wide
    // puts it at 80.
    subtitleLabel->setFrame(ui::Rect(titleWidth_ + 15 + 5, 8.5, 55, titleLabel->frame().height()));
}

void JobNormalResumeCell::initDataWithIndex(std::shared_ptr<JobResumeCellDataModel> data, int64_t index) {
    // Null is stored too: the labels keep their content, but callPhone then does nothing.
    dataModel = std::move(data);
    if (!dataModel) return;
    const auto& d = *dataModel;
    // The tag carries the row's index shifted by 1000, so index 3 gives 1003.
    callButton->setTag(static_cast<int>(index + 1000));
    auto row = std::make_shared<JobResumeCellModel>();
    row->firstText = d.secInfo;
    // Type 2 gets no second line, so the base moves its title down, and its title is grey whatever
    // isRead says.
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
    // A missing date clears the label, so a reused cell does not keep the previous row's.
    otherLabel->setText(row->otherText.value_or(""));
    setCellData(row);
    if (d.deliverNameLast && !d.deliverNameLast->empty()) subtitleLabel->setText(*d.deliverNameLast);
    layoutChildren();
}

void JobNormalResumeCell::callPhone() {
    auto d = delegate.lock();
    // respondsToCallPhone is false by default, so a delegate must override it as well as the
    // action to receive taps.
    if (!d || !d->respondsToCallPhone() || !dataModel) return;
    d->callPhoneActionWithPhoneNum(dataModel->phone);
}
