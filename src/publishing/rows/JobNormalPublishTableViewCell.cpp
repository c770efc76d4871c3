/*
 * Shows one field of a publish form as a table row. The constructor builds the subviews once and
 * measures the title column; each layout then hides the value views, reads the record from the
 * cell data and shows those its type calls for. Typing comes back through the text field's change
 * notification and is written into the same record, while Return, clearing and the start of
 * editing go on to the form's weak delegate. The field's tag links the two directions: layout sets
 * it and the change handler checks it.
 */
#include "publishing/rows/JobNormalPublishTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
// Four Han characters, so the title column is four characters wide in the title's font, whatever
// the actual title.
constexpr const char* kMeasureText = "测试高度";
constexpr double kLabelGap = 15;
}  // namespace

JobNormalPublishTableViewCell::JobNormalPublishTableViewCell(const std::string& reuseIdentifier)
    : JobBaseSelectCell(reuseIdentifier) {
    // The children come first: layout uses the member pointers directly, without the creating
    // getters, so they must exist before it runs.
    createdChildren();
    makeConstraints();
}

JobNormalPublishTableViewCell::~JobNormalPublishTableViewCell() = default;

void JobNormalPublishTableViewCell::registerCellClass() {
    JobBaseSelectCell::registerCellClass(kIdentifier, [](const std::string& id) {
        return std::make_shared<JobNormalPublishTableViewCell>(id);
    });
}

double JobNormalPublishTableViewCell::rowHeightFor(const JobPublishCellModel* model) {
    return model && model->type == 3 ? kDescriptionRowHeight : kRowHeight;
}

std::shared_ptr<JobPublishCellModel> JobNormalPublishTableViewCell::publishModel() const {
    if (!cellData || !cellData->userData.has_value()) return nullptr;
    // The pointer form of any_cast gives null instead of throwing when userData holds another
    // type. The match is exact: a shared_ptr to a derived or const record would not be found.
    auto model = std::any_cast<std::shared_ptr<JobPublishCellModel>>(&cellData->userData);
    return model ? *model : nullptr;
}

double JobNormalPublishTableViewCell::cellHeight() const { return rowHeight_; }

const std::shared_ptr<ui::Label>& JobNormalPublishTableViewCell::infoLabel() {
    if (!infoLabel_) {
        infoLabel_ = ui::make<ui::Label>();
        infoLabel_->setFont(FontAdditions::imNormalFont());
        infoLabel_->setTextColor(ColorAdditions::imLightGrayColor());
    }
    return infoLabel_;
}

const std::shared_ptr<ui::TextField>& JobNormalPublishTableViewCell::inputField() {
    if (!inputField_) {
        inputField_ = ui::make<ui::TextField>();
        inputField_->setEnabled(true);
        inputField_->setFont(FontAdditions::imNormalFont());
        inputField_->setTextColor(ColorAdditions::imDarkGrayColor());
        inputField_->setClearButtonMode(ui::TextFieldViewMode::Always);
        inputField_->setReturnKeyType(ui::ReturnKeyType::Done);
        inputField_->View::setTintColor(ui::Color::blue());
        // The cell owns both the field and the token, so the observer never outlives `this`.
        auto& center = fd::NotificationCenter::defaultCenter();
        // Bound to this field's address, so typing in other rows' fields does not reach this cell.
        textChange_ = fd::ObserverToken(
            center, center.addObserver(ui::TextField::kTextDidChangeNotification, inputField_.get(),
                                       [this](const fd::Notification&) { textFieldChangeHanler(); }));
    }
    return inputField_;
}

const std::shared_ptr<ui::ImageView>& JobNormalPublishTableViewCell::accessoryImage() {
    if (!accessoryImage_) accessoryImage_ = ui::make<ui::ImageView>();
    return accessoryImage_;
}

const std::shared_ptr<ui::Label>& JobNormalPublishTableViewCell::accessoryLabel() {
    if (!accessoryLabel_) {
        accessoryLabel_ = ui::make<ui::Label>();
        accessoryLabel_->setFont(FontAdditions::imNormalFont());
        accessoryLabel_->setTextColor(ColorAdditions::imLightGrayColor());
        accessoryLabel_->setText("人");
    }
    return accessoryLabel_;
}

const std::shared_ptr<ui::Image>& JobNormalPublishTableViewCell::searchImage() {
    if (!searchImage_) searchImage_ = ui::Image::named("search_brownMiddle_dis");
    return searchImage_;
}

const std::shared_ptr<ui::Image>& JobNormalPublishTableViewCell::locationImage() {
    if (!locationImage_) locationImage_ = ui::Image::named("publish_localization_ico");
    return locationImage_;
}

void JobNormalPublishTableViewCell::createdChildren() {
    contentView().addSubview(infoLabel());
    contentView().addSubview(inputField());
    contentView().addSubview(accessoryImage());
    contentView().addSubview(accessoryLabel());
    // The title and the line go on top of the row's own views.
    contentView().addSubview(titleLabel);
    contentView().addSubview(lineView);
}

void JobNormalPublishTableViewCell::makeConstraints() {
    ui::Size measured = StringSizeAdditions::imSizeWithFont(kMeasureText, titleLabel->font());
    measureWidth_ = measured.width;
    measureHeight_ = measured.height;
}

void JobNormalPublishTableViewCell::layoutSubviews() {
    auto model = publishModel();
    // Either text is enough. Further down this also means that a row without info has a prompt to
    // show.
    const bool shown = model && (model->hasInfo() || model->hasPrompt());
    rowHeight_ = shown ? rowHeightFor(model.get()) : kRowHeight;
    // Inline fields and the two icon rows have no disclosure arrow; every other shown row has one.
    const bool arrow = shown && !(model->type == 0 || model->type == 4 || model->type == 7 ||
                                  model->type == 8 || model->type == 9 || model->type == 10);
    accessoryType = arrow ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None;
    // Done here and not in the constructor because shared_from_this needs an owning shared_ptr to
    // exist already. The aliasing pointer shares the cell's ownership but points at its
    // TextFieldDelegate base; the field keeps it weakly, so cell and field do not hold each other
    // alive.
    if (inputField_->delegate.expired()) {
        auto self = std::static_pointer_cast<JobNormalPublishTableViewCell>(shared_from_this());
        inputField_->delegate = std::shared_ptr<ui::TextFieldDelegate>(self, static_cast<ui::TextFieldDelegate*>(this));
    }
    JobBaseSelectCell::layoutSubviews();

    const double screenWidth = ui::Screen::main().bounds().width();
    const double w = measureWidth_, h = measureHeight_, left = textLeft;
    // With a 320 point screen, textLeft 15 and a measured size of 60 by 17, top is 13, valueX 90
    // and valueWidth 200. The 30 points left at the right edge hold the unit label or an icon.
    const double top = (kRowHeight - h) / 2;
    const double valueX = left + w + kLabelGap;
    const double valueWidth = std::max(0.0, screenWidth - (w + left + kLabelGap) - 30);
    titleLabel->setFrame(ui::Rect(left, top, w, h));
    infoLabel_->setFrame(ui::Rect(valueX, top, valueWidth, h));
    inputField_->setFrame(ui::Rect(valueX, 1, valueWidth, kRowHeight));
    accessoryImage_->setFrame(ui::Rect(screenWidth - 11 - 15, 14, 15, 15));
    accessoryLabel_->setFrame(ui::Rect(valueX + valueWidth, top, 30, h));

    // Row views are reused, so whatever the previous record showed is undone first, including the
    // three lines of a description.
    infoLabel_->setHidden(true);
    inputField_->setHidden(true);
    accessoryLabel_->setHidden(true);
    accessoryImage_->setHidden(true);
    infoLabel_->setNumberOfLines(1);
    if (!shown) return;  // title and line only

    bool inlineInput = false, showValue = true;
    switch (model->type) {
    case 0:
        if (model->isEdit) {
            inlineInput = true;
            break;
        }
        accessoryImage_->setImage(searchImage());
        accessoryImage_->setHidden(false);
        // Without the image the 15 by 15 frame set above stays.
        if (searchImage_) {
            ui::Size size = searchImage_->size();
            accessoryImage_->setFrame(ui::Rect(screenWidth - 11 - size.width, 14, size.width, size.height));
        }
        break;
    case 4:
        inlineInput = true;
        accessoryLabel_->setHidden(false);
        break;
    case 8:
    case 9:
    case 10:
        inlineInput = true;
        break;
    case 7:
        accessoryImage_->setImage(locationImage());
        accessoryImage_->setHidden(false);
        if (locationImage_) {
            ui::Size size = locationImage_->size();
            accessoryImage_->setFrame(ui::Rect(screenWidth - 15 - size.width, 14, size.width, size.height));
        }
        break;
    case 3:
        infoLabel_->setNumberOfLines(3);
        break;
    default:
        break;
    }
    if (inlineInput) {
        showValue = false;
        // Type 4 gives tag 804. Rows without an inline field leave the old tag in place, and
        // textFieldChangeHanler relies on the comparison.
        inputField_->setTag(static_cast<int>(model->type) + kFieldTagBase);
        inputField_->setText(model->hasInfo() ? *model->info : "");
        inputField_->setPlaceholder(model->hasPrompt() ? *model->prompt : "");
        inputField_->setHidden(false);
        // In the 320 point example above the field grows from 200 to 225 points.
        if (fromType == 1)
            inputField_->setFrame(
                ui::Rect(valueX, 1, std::max(0.0, screenWidth - (w + left + kLabelGap) - 5), kRowHeight));
    }
    if (showValue) {
        if (model->hasInfo()) {
            infoLabel_->setText(*model->info);
            infoLabel_->setTextColor(ColorAdditions::imDarkGrayColor());
        } else {
            infoLabel_->setText(*model->prompt);
            infoLabel_->setTextColor(ui::Color::white(0.8, 1));
        }
        infoLabel_->setHidden(false);
        if (model->type == 3) {
            // One extra point is added to the wrapped height and to the cap. With lines of 17
            // points, two lines give 35, while five lines (86) are cut to 52, that is three lines.
            double wrapped = StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(
                                 infoLabel_->text(), infoLabel_->font(), valueWidth, ui::LineBreakMode::WordWrap)
                                 .height;
            infoLabel_->setFrame(ui::Rect(valueX, top, valueWidth, std::min(wrapped + 1, 3 * h + 1)));
        }
    }
}

bool JobNormalPublishTableViewCell::textFieldShouldReturn(ui::TextField&) {
    if (auto receiver = delegate.lock()) receiver->textFieldShouldReturn();
    return true;
}

bool JobNormalPublishTableViewCell::textFieldShouldClear(ui::TextField&) {
    reportEditBegin();
    return true;
}

void JobNormalPublishTableViewCell::textFieldDidBeginEditing(ui::TextField&) { reportEditBegin(); }

// Without a record the form is told type 0, the same value as a job name row.
void JobNormalPublishTableViewCell::reportEditBegin() {
    auto receiver = delegate.lock();
    auto model = publishModel();
    if (receiver) receiver->textFieldDidEditBegin(model ? model->type : 0);
}

// A field set up for type 4 has tag 804; if the cell has since been given a type 9 record, 809 is
// expected and the text is dropped. The text is stored as typed, an empty one included, and is
// filtered by hasInfo when read.
void JobNormalPublishTableViewCell::textFieldChangeHanler() {
    auto model = publishModel();
    // A reused row view writes only into the record its field was set up for.
    if (model && inputField_->tag() == static_cast<int>(model->type) + kFieldTagBase) model->info = inputField_->text();
}
