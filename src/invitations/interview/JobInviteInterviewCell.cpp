/*
 * Draws one form row from a shared row record and writes typed text straight back into that
 * record, so the owner of the records reads the input without asking the cell. The constructor
 * builds the subviews once; each layout pass then hides, fills and reveals them according to the
 * record's type. Editing events go to the delegate, which is held weakly. The field's tag ties its
 * text to the type it was laid out for.
 */
#include "invitations/interview/JobInviteInterviewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/NotificationCenter.h"
#include "publishing/rows/JobPublishCellModel.h"
#include "ui/Screen.h"

#include <algorithm>

// The getters create their views on first call, so calling them here is what lets `layoutSubviews`
// and `textFieldChanged` use the members directly without null checks.
JobInviteInterviewCell::JobInviteInterviewCell(const std::string& reuseIdentifier) : JobBaseSelectCell(reuseIdentifier) {
    contentView().addSubview(infoLabel());
    contentView().addSubview(inputField());
    contentView().addSubview(accessoryLabel());
    contentView().addSubview(locationImage());
    contentView().addSubview(titleLabel);
    contentView().addSubview(lineView);
}

JobInviteInterviewCell::~JobInviteInterviewCell() = default;

std::shared_ptr<JobPublishCellModel> JobInviteInterviewCell::publishModel() const {
    if (!cellData || !cellData->userData.has_value()) return nullptr;
    // The pointer form of `any_cast` gives null instead of throwing when `userData` holds another
    // type. The type must match exactly: a raw pointer or a plain record would read as no record.
    auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&cellData->userData);
    return model ? *model : nullptr;
}

double JobInviteInterviewCell::cellHeight() const {
    auto model = publishModel();
    return model && model->type == 3 ? kTallRowHeight : kRowHeight;
}

const std::shared_ptr<ui::Label>& JobInviteInterviewCell::infoLabel() {
    if (!infoLabel_) {
        infoLabel_ = ui::make<ui::Label>();
        infoLabel_->setFont(FontAdditions::imNormalFont());
    }
    return infoLabel_;
}

const std::shared_ptr<ui::TextField>& JobInviteInterviewCell::inputField() {
    if (!inputField_) {
        inputField_ = ui::make<ui::TextField>();
        inputField_->setFont(FontAdditions::imNormalFont());
        inputField_->setTextColor(ColorAdditions::imDarkGrayColor());
        inputField_->setClearButtonMode(ui::TextFieldViewMode::Always);
        inputField_->setReturnKeyType(ui::ReturnKeyType::Done);
        inputField_->View::setTintColor(ui::Color::blue());
        auto& center = fd::NotificationCenter::defaultCenter();
        // Filtering on this field keeps typing in other rows out. The callback holds a bare
        // `this`, so the registration must not outlive the cell; its token is therefore a member.
        textChange_ = fd::ObserverToken(center, center.addObserver(ui::TextField::kTextDidChangeNotification,
                                                                   inputField_.get(),
                                                                   [this](const fd::Notification&) { textFieldChanged(); }));
    }
    return inputField_;
}

const std::shared_ptr<ui::ImageView>& JobInviteInterviewCell::accessoryImage() {
    if (!accessoryImage_) accessoryImage_ = ui::make<ui::ImageView>();
    return accessoryImage_;
}

const std::shared_ptr<ui::Label>& JobInviteInterviewCell::accessoryLabel() {
    if (!accessoryLabel_) {
        accessoryLabel_ = ui::make<ui::Label>();
        accessoryLabel_->setFont(FontAdditions::imNormalFont());
        accessoryLabel_->setTextColor(ColorAdditions::imLightGrayColor());
        accessoryLabel_->setText("人");
    }
    return accessoryLabel_;
}

const std::shared_ptr<ui::ImageView>& JobInviteInterviewCell::locationImage() {
    if (!locationImage_) locationImage_ = ui::make<ui::ImageView>(ui::Image::named("publish_localization_ico"));
    return locationImage_;
}

void JobInviteInterviewCell::layoutSubviews() {
    // Done here because `shared_from_this` does not work yet in the constructor. The pointer
    // shares the cell's ownership, and the field keeps it only weakly, so the cell does not keep
    // itself alive.
    if (inputField_->delegate.expired()) {
        auto self = std::static_pointer_cast<JobInviteInterviewCell>(shared_from_this());
        inputField_->delegate = std::shared_ptr<ui::TextFieldDelegate>(self, static_cast<ui::TextFieldDelegate*>(this));
    }
    auto model = publishModel();
    const int64_t type = model ? model->type : 0;
    const bool arrow = model && !(type == 0 || type == 4 || (type >= 7 && type <= 10));
    accessoryType = arrow ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None;
    JobBaseSelectCell::layoutSubviews();

    const double screenWidth = ui::Screen::main().bounds().width();
    // Four sample characters fix the title column, so values line up whatever the titles say. On a
    // 375 point screen with `textLeft` 15 and a measured width of 64, values start at 94 and are
    // 251 wide, leaving the last 30 points for the "人" label.
    const ui::Size measure = StringSizeAdditions::imSizeWithFont("测试高度", titleLabel->font());
    const double top = (kRowHeight - measure.height) / 2;
    const double valueX = textLeft + measure.width + 15;
    const double valueWidth = std::max(0.0, screenWidth - valueX - 30);
    titleLabel->setFrame(ui::Rect(textLeft, top, measure.width, measure.height));
    infoLabel_->setFrame(ui::Rect(valueX, top, valueWidth, measure.height));
    infoLabel_->setNumberOfLines(1);
    inputField_->setFrame(ui::Rect(valueX, 0, valueWidth, kRowHeight));
    accessoryLabel_->setFrame(ui::Rect(valueX + valueWidth, top, 30, measure.height));
    // A reused cell may still show the views of its former row, so all are hidden before the
    // branches reveal what this type needs. Without a record only the title side stays.
    infoLabel_->setHidden(true);
    inputField_->setHidden(true);
    accessoryLabel_->setHidden(true);
    locationImage_->setHidden(true);
    if (!model) return;

    if (isInputType(type)) {
        // Type 9 gives tag 809 and type 10 gives 810; `textFieldChanged` compares against this
        // tag.
        inputField_->setTag(static_cast<int>(type) + kFieldTagBase);
        inputField_->setText(model->hasInfo() ? *model->info : "");
        inputField_->setPlaceholder(model->prompt.value_or(""));
        inputField_->setHidden(false);
        accessoryLabel_->setHidden(type != 4);
        return;
    }
    if (model->hasInfo()) {
        infoLabel_->setText(*model->info);
        infoLabel_->setTextColor(ColorAdditions::imDarkGrayColor());
    } else {
        infoLabel_->setText(model->prompt.value_or(""));
        infoLabel_->setTextColor(ui::Color::white(0.8));
    }
    infoLabel_->setHidden(false);
    if (type == 3) {
        infoLabel_->setNumberOfLines(3);
        const double wrapped = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(
                                   infoLabel_->text(), infoLabel_->font(), valueWidth, ui::LineBreakMode::WordWrap)
                                   .height;
        // One point is added to the measured height and the total stops at three lines: with 20
        // point lines, five lines measure 100 but the frame gets 61.
        infoLabel_->setFrame(ui::Rect(valueX, top, valueWidth, std::min(wrapped + 1, 3 * measure.height + 1)));
    } else if (type == 7) {
        const ui::Size size = locationImage_->image() ? locationImage_->image()->size() : ui::Size(15, 15);
        locationImage_->setFrame(ui::Rect(screenWidth - 15 - size.width, (kRowHeight - size.height) / 2, size.width,
                                          size.height));
        locationImage_->setHidden(false);
    }
}

bool JobInviteInterviewCell::textFieldShouldReturn(ui::TextField&) {
    if (auto receiver = delegate.lock()) receiver->textFieldShouldReturn();
    return true;
}

bool JobInviteInterviewCell::textFieldShouldClear(ui::TextField&) {
    // The clear button shows even when the field is not being edited, so a tap on it is reported
    // like the start of editing.
    reportEditBegin();
    return true;
}

void JobInviteInterviewCell::textFieldDidBeginEditing(ui::TextField&) { reportEditBegin(); }

void JobInviteInterviewCell::reportEditBegin() {
    auto model = publishModel();
    if (auto receiver = delegate.lock()) receiver->textFieldDidEditBegin(model ? model->type : 0);
}

void JobInviteInterviewCell::textFieldChanged() {
    auto model = publishModel();
    // After reuse the cell can hold a new record while the field still carries the old row's tag;
    // the comparison keeps that text out of a record of another type.
    if (model && inputField_->tag() == static_cast<int>(model->type) + kFieldTagBase) model->info = inputField_->text();
}
