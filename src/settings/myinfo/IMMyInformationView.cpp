/*
 * Serves the rows of a titled form from two shared inputs, the list of titles and a dictionary
 * keyed by those titles. A row's number picks its title, and the title finds its value, so titles
 * and dictionary keys must match exactly. Text fields carry their row number as tag, which leads
 * an edited text back to the same key. Taps on rows, on the avatar button and on the save button
 * leave the view through a weakly held delegate. Both inputs are public fields set from outside,
 * and until they are set the table has no rows.
 */
#include "settings/myinfo/IMMyInformationView.h"

#include "settings/myinfo/IMMyInfoTableViewCellOfLabelAndTextField.h"

#include "ui/Font.h"

// A missing title and a value that holds a picture both give an empty string, because std::get_if
// returns null for the other alternative instead of throwing.
std::string myInfoText(const IMMyInfoDictionary& values, const std::string& title) {
    auto found = values.find(title);
    if (found == values.end()) return std::string();
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

std::shared_ptr<ui::Image> myInfoImage(const IMMyInfoDictionary& values, const std::string& title) {
    auto found = values.find(title);
    if (found == values.end()) return nullptr;
    const auto* image = std::get_if<std::shared_ptr<ui::Image>>(&found->second);
    return image ? *image : nullptr;
}

std::shared_ptr<IMMyInformationView> IMMyInformationView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<IMMyInformationView>(frame);
    auto table = ui::make<ui::TableView>(frame, ui::TableViewStyle::Plain);
    // The view is its own table's data source and delegate, which is why it must already be held
    // by a shared_ptr here and is built by this factory rather than by the constructor alone.
    table->dataSource = view;
    table->setDelegate(view);
    auto footer = ui::make<ui::View>(ui::Rect());
    footer->setBackgroundColor(ui::Color::clear());
    table->setTableFooterView(footer);
    view->myInformationTable = table;
    view->addSubview(table);

    auto save = ui::Button::withType(ui::ButtonType::Custom);
    save->setBackgroundColor(ui::Color::orange());
    save->setTitle("保存");
    save->layer().setCornerRadius(10);
    save->setClipsToBounds(true);
    // The view holds the button and the button holds this closure, so a strong pointer captured
    // here would keep the view alive for good.
    std::weak_ptr<IMMyInformationView> weak = view;
    save->addTarget(view.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->saveMyInfoData();
    }, ui::TouchUpInside);
    view->saveButton = save;
    view->addSubview(save);
    // The save button has had no frame until now; this call places it.
    view->layoutSubviews();
    return view;
}

// Runs again on each change of tableLift_, so the table's position is always computed afresh from
// the view's frame and lifts never add up. The button ignores the lift: in a view 320 by 500 it
// sits at x 30, y 430, 260 wide and 40 high, leaving 30 below it.
void IMMyInformationView::layoutSubviews() {
    ui::View::layoutSubviews();
    ui::Rect table = frame();
    table.origin.y -= tableLift_;
    if (myInformationTable) myInformationTable->setFrame(table);
    const double w = bounds().width(), h = bounds().height();
    if (saveButton) saveButton->setFrame({30, h - 30 - 40, w - 60, 40});
}

// A row outside the list gives an empty title, which lets callers pass an unchecked row number.
std::string IMMyInformationView::titleAt(int row) const {
    return row >= 0 && size_t(row) < myInfoTitle.size() ? myInfoTitle[size_t(row)] : std::string();
}

template <class F>
void IMMyInformationView::tell(F operation) {
    // Locking keeps the delegate alive for the length of the call; once it is gone the operation
    // is silently dropped.
    if (auto d = myInformationViewDelegate.lock()) ((*d).*operation)();
}

void IMMyInformationView::textChanged(ui::TextField& field, int index) {
    // The range check matters because titleAt would turn a bad index into an empty title, and the
    // assignment below would then create an entry under that empty key.
    if (!myInfoDataDic || index < 0 || size_t(index) >= myInfoTitle.size()) return;
    (*myInfoDataDic)[titleAt(index)] = field.text();
}

void IMMyInformationView::addPortraitHandle() { tell(&IMMyInformationViewDelegate::imMyInformationViewDelegatePortraithandle); }
void IMMyInformationView::selectMyAddress() { tell(&IMMyInformationViewDelegate::imMyInformationViewDelegateSelectMyAddress); }
void IMMyInformationView::selectServiceBusinessCircles() {
    tell(&IMMyInformationViewDelegate::imMyInformationViewDelegateServiceBusinessCircles);
}
void IMMyInformationView::reviewPortState() { tell(&IMMyInformationViewDelegate::imMyInformationViewDelegateReviewPortState); }
void IMMyInformationView::browsePhoto() { tell(&IMMyInformationViewDelegate::imMyInformationViewDelegateBrowsePhoto); }
void IMMyInformationView::saveMyInfoData() { tell(&IMMyInformationViewDelegate::imMyInformationViewDelegateSaveMyInfoData); }

int IMMyInformationView::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? int(myInfoTitle.size()) : 0;
}

std::optional<double> IMMyInformationView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return path.row == 0 ? kAvatarRowHeight : kRowHeight;
}

// Row 0 is the avatar, rows 1 to 3 are text fields and later rows are plain. The first two kinds
// are built anew on each request, so their contents come from the dictionary and not from an
// earlier cell; the plain rows are reused and have title and detail overwritten each time.
std::shared_ptr<ui::TableViewCell> IMMyInformationView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const std::string title = titleAt(path.row);
    const IMMyInfoDictionary empty;
    // Without a dictionary the lookups run against the empty map, so the rows still appear with
    // their titles and no values.
    const IMMyInfoDictionary& values = myInfoDataDic ? *myInfoDataDic : empty;
    auto self = std::static_pointer_cast<IMMyInformationView>(sharedSelf());
    if (path.row == 0) {
        auto cell = std::make_shared<IMMyInfoTableViewCellOfLabelsAndButton>(ui::TableViewCellStyle::Default, "");
        cell->labelOfCell->setText(title);
        cell->detailLabelOfCell->setText("头像将显示在你所发布的帖子中");
        cell->detailLabelOfCell->setTextColor(ui::Color::gray());
        cell->detailLabelOfCell->setFont(ui::Font::systemFont(12));
        cell->buttonOfCell->setBackgroundImage(myInfoImage(values, title), ui::StateNormal);
        cell->myInfoTableViewCellOfLabelsAndButtonDelegate = self;
        cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
        avatarCell = cell;
        return cell;
    }
    if (path.row <= 3) {
        auto cell = std::make_shared<IMMyInfoTableViewCellOfLabelAndTextField>(ui::TableViewCellStyle::Default, "");
        cell->labelOfCell->setText(title);
        auto& field = *cell->textFieldOfCell;
        field.setText(myInfoText(values, title));
        field.delegate = self;
        field.setTextAlignment(ui::TextAlignment::Right);
        field.setReturnKeyType(ui::ReturnKeyType::Done);
        // The tag is the row number: textFieldShouldEndEditing uses it to find the title to store
        // under, and textFieldDidBeginEditing uses it to decide on the lift.
        field.setTag(path.row);
        field.setKeyboardType(path.row == 2 ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        textCell = cell;
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
    cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    cell->textLabel().setText(title);
    cell->detailTextLabel().setText(myInfoText(values, title));
    return cell;
}

void IMMyInformationView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Ending the edit first lets textFieldShouldEndEditing store a half-typed text before the
    // delegate reacts to the tap.
    endEditing(true);
    switch (path.row) {
    case 0: addPortraitHandle(); break;
    case 4: selectMyAddress(); break;
    // Row 5 depends on the title list: with "服务商圈" there it opens that entry, and the review state
    // is then reached from row 6; with another title, row 5 is itself the review state.
    case 5:
        if (titleAt(5) == "服务商圈") selectServiceBusinessCircles();
        else reviewPortState();
        break;
    case 6: reviewPortState(); break;
    default: break;
    }
    table.deselectRowAtIndexPath(path, true);
}

// Of the text rows 1 to 3, the last alone lifts the table: tag 3 gives 3 * 10 = 30, while tags 1
// and 2 return early and leave it in place.
void IMMyInformationView::textFieldDidBeginEditing(ui::TextField& field) {
    if (field.tag() < 3) return;
    tableLift_ = field.tag() * 10;
    layoutSubviews();
}

// Stores the text and then allows the edit to end; nothing is validated here.
bool IMMyInformationView::textFieldShouldEndEditing(ui::TextField& field) {
    textChanged(field, field.tag());
    return true;
}

void IMMyInformationView::textFieldDidEndEditing(ui::TextField&) {
    tableLift_ = 0;
    layoutSubviews();
}

bool IMMyInformationView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// A tap on the avatar's button browses the picture, while a tap elsewhere on row 0 reaches
// addPortraitHandle through didSelectRowAtIndexPath.
void IMMyInformationView::imMyInfoTableViewCellOfLabelsAndButtonClickOn() { browsePhoto(); }
