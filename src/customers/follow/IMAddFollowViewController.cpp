/*
 * Runs a three-row form (date, kind, text) and stores the result as one record. The members year_,
 * month_, day_, type and content are the form's state; the table cells are redrawn from them. The
 * date setters lead through dateDidChange, which keeps the day list, the picker wheels and the
 * table in step. Typed text reaches content only when editing ends, so paths that save or redraw
 * end editing first. The date wheels and the keyboard replace each other: opening one closes the
 * other.
 */
#include "customers/follow/IMAddFollowViewController.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "customers/follow/IMAddFollowRecordCell.h"
#include "customers/follow/IMAddFollowRecordCellHasTf.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/TextFormat.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/picker/IMPickerView.h"

namespace {

// Without its last character (the unit sign: 年, 月, 日).
std::string dropUnit(const std::string& text) {
    if (text.empty()) return text;
    // Works on UTF-8 bytes: it steps back over continuation bytes (10xxxxxx) to the lead byte of
    // the last character. "6月" is 4 bytes, so end goes 3, 2, 1 and "6" remains.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Applies the same test to the form's texts that saveFollow applies to the phone number.
bool blank(const std::string& text) { return !IMDataBaseCustomersProxy::usableTel(text); }

std::string today(const char* pattern) { return DateAdditions::dateFormatString(fd::clock().now(), pattern); }

}  // namespace

const std::vector<std::string>& IMAddFollowViewController::typeKeys() {
    static const std::vector<std::string> keys{"addfollow_sheet_send_housesource", "addfollow_sheet_meet_people",
                                               "addfollow_sheet_talk_face", "addfollow_sheet_look_house",
                                               "addfollow_sheet_signiture"};
    return keys;
}

std::shared_ptr<IMAddFollowViewController> IMAddFollowViewController::initWithPhoneNum(OptString phoneNum) {
    auto screen = std::make_shared<IMAddFollowViewController>();
    screen->phoneNum = std::move(phoneNum);
    screen->setTitle(kTitle);
    // Row 0 is 1970, so 2015 sits in row 45. These strings must keep the exact form the setters
    // receive, because turnWheels finds a row by comparing text.
    for (int y = kFirstYear; y <= kLastYear; ++y) screen->yearArr.push_back(fd::format("%d年", y));
    for (int m = 1; m <= 12; ++m) screen->monthArr.push_back(fd::format("%d月", m));
    for (int d = 1; d <= 31; ++d) screen->dayArr.push_back(fd::format("%d日", d));
    return screen;
}

std::string IMAddFollowViewController::handleInsertYearMonthDay(const std::string& year, const std::string& month,
                                                                 const std::string& day) {
    return dropUnit(year) + "-" + dropUnit(month) + "-" + dropUnit(day);
}

int IMAddFollowViewController::hasDaysWithMonthYear(int month, int year) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // For February, dividing by 4 is enough between kFirstYear and kLastYear, because 2000 was a
    // leap year too. Moving the last year to 2100 would break that match with the calendar.
    default: return year % 4 == 0 ? 29 : 28;
    }
}

void IMAddFollowViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The two-digit form ("06月") is for the form row; the wheel lists hold "6月", which is why
    // showDatePicker sets the date again before turning the wheels. Without notify the day list
    // keeps the 31 entries from initWithPhoneNum until then.
    setYear(today("yyyy") + "年", false);
    setMonth(today("MM") + "月", false);
    setDay(today("dd") + "日", false);

    const ui::Size screen = ui::Screen::main().size();
    // Three rows of 50 fill the 150 high table exactly, so it has no need to scroll.
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width, 3 * kRowHeight), ui::TableViewStyle::Plain);
    table->setScrollEnabled(false);
    auto self = std::static_pointer_cast<IMAddFollowViewController>(shared_from_this());
    // Shares ownership with the screen while pointing at its base-class part. shared_from_this
    // needs the screen to be held by a shared_ptr already, as initWithPhoneNum arranges.
    table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(table);
    mainTab = table;
    initNavigationRightTextButtonActionTarget("完成", &IMAddFollowViewController::saveFollow, self);
}

void IMAddFollowViewController::touchesBegan(const ui::Touch& touch) {
    view()->endEditing(true);
    IMBaseViewController::touchesBegan(touch);
}

// ---- date properties

void IMAddFollowViewController::setYear(std::string year, bool notify) {
    year_ = std::move(year);
    // A year counts like a month here, since it can change February: 29日 chosen in 2016 becomes
    // 28日 when the year turns to 2015.
    if (notify) dateDidChange(true);
}

void IMAddFollowViewController::setMonth(std::string month, bool notify) {
    month_ = std::move(month);
    if (notify) dateDidChange(true);
}

void IMAddFollowViewController::setDay(std::string day, bool notify) {
    day_ = std::move(day);
    // A day cannot change the month's length, so false skips the rebuild and only the table
    // reloads.
    if (notify) dateDidChange(false);
}

void IMAddFollowViewController::rebuildDays() {
    const int month = ValueReading::textIntValue(dropUnit(month_));
    // The year text starts with four one-byte digits, so a byte cut is enough here.
    const int year = ValueReading::textIntValue(year_.substr(0, 4));
    const int days = hasDaysWithMonthYear(month, year);
    dayArr.clear();
    for (int d = 1; d <= days; ++d) dayArr.push_back(fd::format("%d日", d));
    // The chosen day stays within the month.
    if (ValueReading::textIntValue(dropUnit(day_)) > days) day_ = dayArr.back();
}

void IMAddFollowViewController::dateDidChange(bool yearOrMonth) {
    if (yearOrMonth) {
        // The order matters: the picker reads its row count from dayArr, so the list is rebuilt
        // first, then reloaded, and only then are the wheels turned to the day that may have been
        // cut back.
        rebuildDays();
        if (auto picker = pickView.lock()) {
            picker->reloadAllComponents();
            turnWheels(false);
        }
    }
    if (auto table = mainTab.lock()) table->reloadData();
}

void IMAddFollowViewController::turnWheels(bool animated) {
    auto picker = pickView.lock();
    if (!picker) return;
    auto indexOf = [](const std::vector<std::string>& list, const std::string& item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) return static_cast<int>(i);
        return -1;
    };
    picker->selectRow(indexOf(yearArr, year_), 0, animated);
    picker->selectRow(indexOf(monthArr, month_), 1, animated);
    picker->selectRow(indexOf(dayArr, day_), 2, animated);
}

// ---- date picker

void IMAddFollowViewController::showDatePicker() {
    view()->endEditing(true);
    // A picker still open goes at once, without the fade, so two never overlap. One already fading
    // has lost this tag and is left to finish.
    if (auto* old = view()->viewWithTag(kPickerTag)) old->removeFromSuperview();
    const ui::Rect bounds = view()->bounds();
    auto picker = ui::make<IMCustomPickerView>(ui::Rect(0, bounds.height() - kPickerHeight, bounds.width(), kPickerHeight));
    picker->setTag(kPickerTag);
    picker->setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<IMAddFollowViewController>(shared_from_this());
    picker->dataSource = std::shared_ptr<ui::PickerViewDataSource>(self, static_cast<ui::PickerViewDataSource*>(this));
    picker->delegate = std::shared_ptr<ui::PickerViewDelegate>(self, static_cast<ui::PickerViewDelegate*>(this));
    view()->addSubview(picker);
    // The view hierarchy keeps the picker alive; pickView only observes it and turns empty after
    // removal.
    pickView = picker;
    // Today again, without leading zeros; the day list follows today's month.
    setYear(today("yyyy") + "年", false);
    setMonth(today("M") + "月", false);
    setDay(today("d") + "日", false);
    rebuildDays();
    picker->reloadAllComponents();
    turnWheels(true);
}

void IMAddFollowViewController::closeDatePicker() {
    view()->endEditing(true);
    dismissPicker();
}

void IMAddFollowViewController::dismissPicker() {
    auto picker = pickView.lock();
    if (!picker) return;
    // Cleared before the fade, so a second call returns early and date changes no longer reach the
    // leaving picker. Tag 0 hides it from the lookup in showDatePicker.
    pickView.reset();
    picker->setTag(0);
    std::weak_ptr<IMCustomPickerView> weak = picker;
    ui::View::animate(
        0.5, 0.1, ui::AnimationCurve::EaseInOut, [weak] { if (auto p = weak.lock()) p->setAlpha(0); },
        [weak](bool) { if (auto p = weak.lock()) p->removeFromSuperview(); });
}

int IMAddFollowViewController::numberOfRowsInComponent(ui::PickerView&, int component) {
    switch (component) {
    case 0: return static_cast<int>(yearArr.size());
    case 1: return static_cast<int>(monthArr.size());
    default: return static_cast<int>(dayArr.size());
    }
}

std::optional<std::string> IMAddFollowViewController::titleForRow(ui::PickerView&, int row, int component) {
    const auto& list = component == 0 ? yearArr : component == 1 ? monthArr : dayArr;
    // A row beyond the list gives no title, and didSelectRow then leaves the date unchanged.
    if (row < 0 || static_cast<size_t>(row) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(row)];
}

void IMAddFollowViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
    auto text = titleForRow(picker, row, component);
    if (!text) return;
    switch (component) {
    case 0: setYear(*text); break;
    case 1: setMonth(*text); break;
    default: setDay(*text); break;
    }
    picker.reloadAllComponents();
}

// ---- form

std::shared_ptr<ui::TableViewCell> IMAddFollowViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    if (path.row == 2) {
        // The two row classes use separate reuse identifiers; an empty queue or a cell of another
        // class makes the cast null, and a new cell is built.
        auto cell = std::dynamic_pointer_cast<IMAddFollowRecordCellHasTf>(table.dequeueReusableCellWithIdentifier("cellTf"));
        if (!cell) cell = ui::make<IMAddFollowRecordCellHasTf>(ui::TableViewCellStyle::Default, "cellTf");
        cell->titleLabel->setText("跟进内容:");
        // A redraw puts the stored content back into the field, so text still being typed must be
        // stored before the table reloads.
        cell->textField->setText(content);
        auto self = std::static_pointer_cast<IMAddFollowViewController>(shared_from_this());
        cell->textField->delegate = std::shared_ptr<ui::TextFieldDelegate>(self, static_cast<ui::TextFieldDelegate*>(this));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<IMAddFollowRecordCell>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = ui::make<IMAddFollowRecordCell>(ui::TableViewCellStyle::Default, "cell");
    if (path.row == 0) {
        cell->titleLabel->setText("跟进日期:");
        cell->valueLabel->setText(year_ + month_ + day_);
    } else {
        // Drawing this row also sets the state: from then on type holds the default, as if it had
        // been picked.
        if (blank(type)) type = kDefaultType;
        cell->titleLabel->setText("跟进类型:");
        cell->valueLabel->setText(type);
    }
    return cell;
}

void IMAddFollowViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row == 0) showDatePicker();
    else if (path.row == 1) showTypeSheet();
}

// ---- content field

bool IMAddFollowViewController::shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string&) {
    return range.location < kMaxContentLength;
}

// The picker goes without ending this field's editing.
void IMAddFollowViewController::textFieldDidBeginEditing(ui::TextField&) { dismissPicker(); }

// This hands the typed text to the form's state; ending editing anywhere on the screen relies on
// it.
void IMAddFollowViewController::textFieldDidEndEditing(ui::TextField& field) { content = field.text(); }

// ---- type sheet

void IMAddFollowViewController::showTypeSheet() {
    closeDatePicker();
    auto& bundle = fd::Bundle::main();
    std::vector<std::string> titles;
    // Titles are looked up in the order of typeKeys, and the chosen title itself, not its key or
    // index, becomes the type.
    for (const auto& key : typeKeys()) titles.push_back(bundle.localizedString(key));
    auto self = std::static_pointer_cast<IMAddFollowViewController>(shared_from_this());
    typeSheet = ui::make<IMActionSheet>(std::nullopt, std::shared_ptr<IMActionSheetDelegate>(self, static_cast<IMActionSheetDelegate*>(this)),
                                        bundle.localizedString("demand_cancel"), std::nullopt, titles);
    typeSheet->actionSheetStyle = 1;
    typeSheet->showInView(view().get());
}

void IMAddFollowViewController::actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) {
    // Ends editing before the reload below, which would otherwise overwrite the field with older
    // content.
    view()->endEditing(true);
    auto title = sheet.buttonTitleAtIndex(index);
    if (!title || *title == "取消") return;
    type = *title;
    if (auto table = mainTab.lock()) table->reloadData();
}

// ---- saving

void IMAddFollowViewController::saveFollow() {
    // Closing the picker also ends editing, so the last typed text is in content before the record
    // is filled.
    closeDatePicker();
    // Without a usable number nothing is stored, and the screen stays open with its entries.
    if (!IMDataBaseCustomersProxy::usableTel(phoneNum)) {
        IMUIUtility::showFailedHintCompletionBlock(kSaveFailedHint, nullptr);
        return;
    }
    auto record = std::make_shared<IMDBAddFollowModel>();
    record->tel = phoneNum;
    record->time = handleInsertYearMonthDay(year_, month_, day_);
    // Empty text falls back to the kind, then to the default: with no text and type "打电话", both
    // content and type are stored as "打电话".
    record->content = !blank(content) ? content : !blank(type) ? type : kDefaultType;
    record->type = !blank(type) ? type : kDefaultType;
    auto database = IMPrivateDatabaseManageObject::create();
    // The checks run left to right, so the insert is reached only with a database and a proxy. The
    // record stays owned here and the listener receives the same object.
    if (database && database->followProxy && database->followProxy->insertFollowData(record.get())) {
        IMUIUtility::showSucceedHintCompletionBlock(kSavedHint, nullptr);
        auto listener = delegate.lock();
        if (listener && phoneNum != defaultPhoneNum) listener->addFollowModel(record);
    }
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
