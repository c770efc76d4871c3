/*
 * Fills the shared resume row from a data model and adds a time text and a call button.
 * setDataModel turns the model into the base's title and lines, with the model's type deciding
 * which parts show, and the base's setCellData then triggers the layout here. A tap on the button
 * goes through callPhone to the delegate.
 */
#include "resumes/JobCommonResumeCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void JobCommonResumeCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    otherLabel = addTimeLabel();
    // The cell owns the button and the button owns this closure, so a strong pointer would keep
    // the cell alive for good. shared_from_this also needs a shared owner, which is why this is
    // not done in a constructor.
    std::weak_ptr<JobCommonResumeCell> weak = std::static_pointer_cast<JobCommonResumeCell>(shared_from_this());
    imgBtn = addCallButton([weak] { if (auto s = weak.lock()) s->callPhone(); });
    imgBtn->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
}

void JobCommonResumeCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    setTextLeft(15);
}

void JobCommonResumeCell::setDataModel(std::shared_ptr<JobResumeCellDataModel> data) {
    // Null data leaves the row and its model as they were.
    if (!data) return;
    dataModel = std::move(data);
    const auto& d = *dataModel;
    auto row = std::make_shared<JobResumeCellModel>();
    row->titleText = d.deliverName;
    titleLabel->setTextColor(d.isRead ? ColorAdditions::imLightGrayColor() : ColorAdditions::imDarkGrayColor());
    imgBtn->setImage(d.imgName ? ui::Image::named(*d.imgName) : nullptr, ui::StateNormal);
    imgBtn->setImage(ui::Image::named("job_callphone_pressed"), ui::StateHighlighted);
    // A reused cell shows no time or call button of the row before.
    otherLabel->setText("");
    imgBtn->setHidden(true);
    // A type other than 1 or 2 shows the title alone.
    if (d.type == 1) {
        row->firstText = d.secInfo;
        row->secondText = d.thiInfo;
        otherLabel->setText(getTimeString(d.deliverNameLast).value_or(""));
        imgBtn->setHidden(false);
    } else if (d.type == 2) {
        row->firstText = d.secInfo;
        // Overrides the colour chosen from isRead above, so these rows are grey whether read or
        // not.
        titleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    }
    setCellData(row);
    layoutChildren();
}

void JobCommonResumeCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    if (!imgBtn) return;
    // The title's frame was just set by the base, so the time follows the title when a missing
    // second line moves it down.
    const ui::Size image = placeTimeAndCall(*otherLabel, titleLabel->frame().y(), *imgBtn);
    if (dataModel && dataModel->type == 1) {
        const ui::Rect first = firstLabel->frame();
        // Stops the second line short of the call button: with a first line from 15 to 360 and a
        // picture 30 wide, it ends at 315.
        const double right = first.maxX() - 15 - image.width;
        secondLabel->setFrame(
            ui::Rect(first.x(), first.maxY() + 1.5, right - first.x(), lineHeight(secondLabel->font())));
    }
}

void JobCommonResumeCell::callPhone() {
    auto d = delegate.lock();
    if (!d || !d->respondsToCallPhoneActionWithModel() || !dataModel) return;
    d->callPhoneActionWithModel(dataModel->phone);
}
