/*
 * Shows one row of a batch edit form and writes what the user types back into the row's shared
 * JobBatchModel. The model decides between a single-line field, a multi-line text view with a
 * prompt label, and a plain label. initWithData comes first, as it sets the model and builds the
 * controls that the editing callbacks work on. The field stores its text when editing ends, the
 * text view at each change. A line break in the text view ends editing through a short timer.
 */
#include "publishing/batch/JobBatchEditTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Timer.h"
#include "publishing/batch/JobBatchModel.h"
#include "publishing/support/PublishText.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>

namespace {

bool editRowUsable(const std::optional<std::string>& text) { return text && isUsableText(fd::Value(*text)); }

ui::Color editRowPromptColor() { return ui::Color::white(0.8); }

// Takes a control off the cell and releases it, so that a cell reused for another kind of row
// doesn't keep it and builds a new one when needed again. A null view is fine.
template <class V>
void editRowDropAs(std::shared_ptr<V>& view) {
    if (view) view->removeFromSuperview();
    view.reset();
}

}  // namespace

std::shared_ptr<JobBatchEditTableViewCell> JobBatchEditTableViewCell::create(const std::string& reuseIdentifier) {
    return std::make_shared<JobBatchEditTableViewCell>(reuseIdentifier);
}

JobBatchEditTableViewCell::JobBatchEditTableViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

JobBatchEditTableViewCell::~JobBatchEditTableViewCell() {
    // A pending timer is stopped with the cell, as it has nothing left to act on.
    if (endEditing_) endEditing_->invalidate();
}

// Works only while a shared_ptr owns the cell, so not from the constructor.
std::shared_ptr<JobBatchEditTableViewCell> JobBatchEditTableViewCell::self() {
    return std::static_pointer_cast<JobBatchEditTableViewCell>(View::shared_from_this());
}

void JobBatchEditTableViewCell::initWithData(const std::shared_ptr<JobBatchModel>& data) {
    itemData = data;
    // Without data the controls stay as they were, but itemData is now null, so later edits are
    // not stored.
    if (!data) return;
    auto& content = contentView();
    const double width = ui::Screen::main().bounds().width();

    if (!nameLabel) {
        nameLabel = ui::make<ui::Label>();
        nameLabel->setFont(FontAdditions::imNormalFont());
        nameLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    }
    nameLabel->setText(data->jobtitle.value_or(""));
    nameLabel->sizeToFit();
    const ui::Size nameSize = nameLabel->frame().size;
    nameLabel->setFrame(ui::Rect(15, (kBandHeight - nameSize.height) / 2, nameSize.width, nameSize.height));
    const double titleWidth = nameSize.width;
    // The value starts 35 after the title's width and ends 15 short of the screen edge: on a width
    // of 320 with a title 64 wide it starts at 99, is 206 wide and ends at 305. A very long title
    // gives width 0 instead of a negative one.
    const double inputWidth = std::max(0.0, width - titleWidth - 50);

    if (data->itemImageName && !data->itemImageName->empty()) {
        if (!rightImage) rightImage = ui::make<ui::ImageView>();
        rightImage->setFrame(ui::Rect(width - 27.5, 14, 12.5, 15));
        rightImage->setImage(ui::Image::named(*data->itemImageName));
    }

    // A row without a line count is treated as 0 lines and so gets the single-line field when
    // editable.
    const int64_t lines = data->lineNum.value_or(0);
    std::shared_ptr<ui::View> input;
    // Editable rows of up to one line use the field, editable rows of two or more the text view,
    // and the rest a label.
    if (data->isCheck && lines < 2) {
        editRowDropAs(infoLabel), editRowDropAs(infoView), editRowDropAs(infoViewLabel);
        // Fonts, keys and delegate are set once, on creation; frame, text and keyboard are brought
        // up to date on each call because the title's width and the model can differ.
        if (!infoField) {
            infoField = std::make_shared<IMTextField>();
            infoField->setEnabled(true);
            infoField->setFont(FontAdditions::imNormalFont());
            infoField->setTextColor(ColorAdditions::imDarkGrayColor());
            infoField->setReturnKeyType(ui::ReturnKeyType::Done);
            infoField->setClearButtonMode(ui::TextFieldViewMode::Always);
            infoField->delegate = self();
        }
        infoField->setFrame(ui::Rect(titleWidth + 35, 1.5, inputWidth, 40));
        if (editRowUsable(data->jobinfo)) infoField->setText(*data->jobinfo);
        else if (editRowUsable(data->itemPrompt)) infoField->setPlaceholder(*data->itemPrompt);
        infoField->setKeyboardType(data->isNumberKeyboard ? ui::KeyboardType::NumbersAndPunctuation
                                                          : ui::KeyboardType::Default);
        input = infoField;
    } else if (data->isCheck) {
        editRowDropAs(infoLabel), editRowDropAs(infoField);
        if (!infoView) {
            infoView = ui::make<ui::TextView>();
            infoView->setFont(FontAdditions::imNormalFont());
            infoView->setBackgroundColor(ui::Color::clear());
            infoView->delegate = self();
        }
        infoView->setFrame(ui::Rect(titleWidth + 31, 2, inputWidth, 56));
        // Stands in for a placeholder over the text view; textViewDidChange empties it once there
        // is text and fills it again when the text is gone.
        if (!infoViewLabel) {
            infoViewLabel = ui::make<ui::Label>();
            infoViewLabel->setFont(FontAdditions::imNormalFont());
            infoViewLabel->setTextColor(ColorAdditions::colorWithHex(0xE1E2E3));
        }
        infoViewLabel->setFrame(ui::Rect(titleWidth + 35, 1.5, inputWidth, 40));
        if (editRowUsable(data->jobinfo)) {
            infoView->setText(*data->jobinfo);
            infoView->setTextColor(ColorAdditions::imDarkGrayColor());
        } else if (editRowUsable(data->itemPrompt)) {
            infoViewLabel->setText(*data->itemPrompt);
            infoViewLabel->setTextColor(editRowPromptColor());
        }
    } else {
        editRowDropAs(infoField);
        if (!infoLabel) {
            infoLabel = ui::make<ui::Label>();
            infoLabel->setFont(FontAdditions::imNormalFont());
            const double lineHeight = FontAdditions::imNormalFont().lineHeight();
            infoLabel->setFrame(ui::Rect(titleWidth + 35, (kBandHeight - lineHeight) / 2, inputWidth, lineHeight));
            if (editRowUsable(data->jobinfo)) {
                infoLabel->setText(*data->jobinfo);
                infoLabel->setTextColor(ColorAdditions::imDarkGrayColor());
            } else if (editRowUsable(data->itemPrompt)) {
                infoLabel->setText(*data->itemPrompt);
                infoLabel->setTextColor(editRowPromptColor());
            }
        }
        input = infoLabel;
    }

    content.addSubview(nameLabel);
    if (rightImage) content.addSubview(rightImage);
    // In the multi-line case input is null, and the text view and its prompt are added below
    // instead, the prompt after the text view so that it lies on top.
    if (input) content.addSubview(input);
    if (infoView) content.addSubview(infoView);
    if (infoViewLabel) content.addSubview(infoViewLabel);
}

// Answers only for the single-line field. Multi-line and read-only rows give "", so their text has
// to be taken from the model's jobinfo.
std::string JobBatchEditTableViewCell::inputText() const {
    if (itemData && itemData->isCheck && infoField) return infoField->text();
    return "";
}

bool JobBatchEditTableViewCell::textFieldShouldReturn(ui::TextField&) {
    // Ends editing in the whole key window, which also brings on textFieldDidEndEditing and with
    // it the storing of the text.
    if (auto* window = ui::Application::shared().keyWindow()) window->endEditing(true);
    return true;
}

void JobBatchEditTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    if (!itemData) return;
    itemData->jobinfo = field.text();
    if (field.text().empty() && itemData->itemPrompt) field.setPlaceholder(*itemData->itemPrompt);
}

void JobBatchEditTableViewCell::textViewDidBeginEditing(ui::TextView&) {
    if (auto listener = delegate.lock()) listener->isTextViewEdit();
}

void JobBatchEditTableViewCell::textViewDidChange(ui::TextView& view) {
    if (!itemData) return;
    if (infoViewLabel) {
        if (!view.text().empty()) {
            infoViewLabel->setText("");
            infoViewLabel->setTextColor(ColorAdditions::imDarkGrayColor());
        } else {
            infoViewLabel->setText(itemData->itemPrompt.value_or(""));
            infoViewLabel->setTextColor(editRowPromptColor());
        }
    }
    std::string text = view.text();
    // Stored at each change, so the model is current even if editing is never formally ended.
    itemData->jobinfo = text;
    // A line break serves as the Done key: "ab" followed by Return is stored and shown as "ab",
    // and editing then ends. Breaks inside pasted text go too, so "a", break, "b" becomes "ab".
    if (text.find('\n') == std::string::npos) return;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    itemData->jobinfo = text;
    view.setText(text);
    // Replaces a timer still waiting, so at most one is pending and the delay counts from the
    // latest line break.
    if (endEditing_) endEditing_->invalidate();
    // The timer may outlast the cell's use, so it holds the cell weakly.
    std::weak_ptr<JobBatchEditTableViewCell> weak = self();
    endEditing_ = fd::Timer::scheduled(kEndEditingDelay, false, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->delayToEndEditing();
    });
}

void JobBatchEditTableViewCell::delayToEndEditing() {
    // The timer has fired and doesn't repeat; dropping it leaves nothing for the destructor or the
    // next line break to invalidate.
    endEditing_.reset();
    endEditing(true);
}
