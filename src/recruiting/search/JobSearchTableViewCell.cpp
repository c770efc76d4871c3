/*
 * Renders one resume search result and forwards taps on its action button. initDataIndexPath()
 * keeps the resume and its path, turns the record into the texts of the base cell, and picks the
 * button title and mark from the pushed state. layoutChildren() builds on the base layout, since
 * the update text starts where the title ends. The stored path is what the delegate receives on a
 * tap.
 */
#include "recruiting/search/JobSearchTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "recruiting/search/JobSearchFreshness.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr double kButtonWidth = 60, kButtonHeight = 28, kRightSpace = 15;
}

void JobSearchTableViewCell::createdChildren() {
    JobBaseResumeCell::createdChildren();
    updateLabel = ui::make<ui::Label>();
    updateLabel->setFont(FontAdditions::im24pxFont());
    updateLabel->setTextColor(ColorAdditions::imLightGrayColor());
    actionButton = ui::Button::withType(ui::ButtonType::Custom);
    actionButton->titleLabel().setFont(FontAdditions::im28pxFont());
    actionButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    actionButton->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    actionButton->layer().setBorderWidth(0.5);
    actionButton->layer().setCornerRadius(3);
    // A weak pointer, because the cell owns the button and a strong one would keep the cell alive.
    std::weak_ptr<JobSearchTableViewCell> weak = std::static_pointer_cast<JobSearchTableViewCell>(shared_from_this());
    actionButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->buttonTapped(); }, ui::TouchUpInside);
    pushedMark = ui::make<ui::View>();
    pushedMark->setBackgroundColor(ColorAdditions::imQvRedColor());
    pushedMark->layer().setCornerRadius(3);
    contentView().addSubview(updateLabel);
    contentView().addSubview(actionButton);
    contentView().addSubview(pushedMark);
    // The lines end before the button.
    setTextRight(kRightSpace + kButtonWidth + 10);
}

void JobSearchTableViewCell::makeConstraints() {
    JobBaseResumeCell::makeConstraints();
    layoutChildren();
}

void JobSearchTableViewCell::layoutChildren() {
    JobBaseResumeCell::layoutChildren();
    // Before createdChildren() has run there is nothing to place.
    if (!actionButton) return;
    double width = contentView().bounds().width();
    if (width <= 0) width = ui::Screen::main().bounds().width();
    const ui::Rect title = titleLabel->frame();
    const double updateWidth = StringSizeAdditions::imSizeWithFont(updateLabel->text(), updateLabel->font()).width;
    // Space between the end of the title and the 10 gap before the button. At width 320 with a
    // title from 15 to 75 it is 160, so a 200-wide update text is cut to 160. A long title can
    // make it negative, hence the clamp to 0.
    const double room = width - kRightSpace - kButtonWidth - 10 - (title.x() + title.width());
    updateLabel->setFrame(ui::Rect(title.x() + title.width(), title.y(), std::max(0.0, std::min(updateWidth, room)),
                                   title.height()));
    // Centred on cellHeight: with a height of 80 and a width of 320 the button sits at (245, 26).
    const ui::Rect button(width - kRightSpace - kButtonWidth, (cellHeight - kButtonHeight) / 2, kButtonWidth,
                          kButtonHeight);
    actionButton->setFrame(button);
    // Centres the 6x6 mark on the button's top right corner; its corner radius of 3 makes it a
    // dot.
    pushedMark->setFrame(ui::Rect(button.x() + button.width() - 3, button.y() - 3, 6, 6));
}

std::string JobSearchTableViewCell::summaryText(const JobResumeModel& r) {
    std::string text;
    // Each part brings its own trailing "/", and the last one is removed at the end: "男/24岁/"
    // becomes "男/24岁". With no usable part the text stays empty, so the removal is guarded.
    auto add = [&text](const std::optional<std::string>& value) {
        if (JobResumeModel::isUsableText(value)) text += *value + "/";
    };
    add(r.sexStr);
    // An age of zero or less counts as not given.
    if (r.age && *r.age > 0) add(std::to_string(*r.age) + "岁");
    add(r.educational);
    add(r.experience);
    add(r.business);
    if (!text.empty()) text.pop_back();
    return text;
}

std::string JobSearchTableViewCell::positionText(const JobResumeModel& r) {
    const std::string position = r.currentposition.value_or("");
    return "最近职位：" + (position.empty() || position == "--" ? std::string("未填写") : position);
}

void JobSearchTableViewCell::initDataIndexPath(std::shared_ptr<JobResumeModel> data, ui::IndexPath path) {
    resume = std::move(data);
    // buttonTapped() reports this path, so a row that moves without being refilled needs
    // setIndexPath().
    indexPath = path;
    if (!resume) return;
    // A missing read flag counts as unread and gives the dark title.
    titleLabel->setTextColor(resume->isread.value_or(0) == 1 ? ColorAdditions::imLightGrayColor()
                                                             : ColorAdditions::imDarkGrayColor());
    updateLabel->setText(JobSearchFreshness::updateText(*resume).value_or(""));
    auto row = std::make_shared<JobResumeCellModel>();
    row->titleText = resume->name.value_or("");
    row->firstText = summaryText(*resume);
    row->secondText = positionText(*resume);
    // Only the value 1 counts as pushed; a missing flag shows the invite title and hides the mark.
    const bool pushed = resume->isTessPushed.value_or(0) == 1;
    actionButton->setTitle(pushed ? "交谈" : "邀请");
    pushedMark->setHidden(!pushed);
    setCellData(row);
}

void JobSearchTableViewCell::buttonTapped() {
    if (auto d = delegate.lock()) d->downClickHandlerIndexPath(*actionButton, indexPath);
}
