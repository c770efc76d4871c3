/*
 * Shows one customer card as a form in a Detail, Edit or Add style, and keeps the customer row and
 * its follow-up records in step in the database. The text the user types reaches the controller's
 * fields when editing ends, the table cells are refilled from those fields, and saving builds a
 * row from them. Follow-up records made before a card has a number wait in the database under a
 * placeholder number. Each refresh takes them into allFollowArray, a save stores them under the
 * real number, and the destructor clears what is left. The style decides the right button, the
 * bottom bar and what can be edited, so it has to be set before those are rebuilt.
 */
#include "customers/card/IMCRMAddPeopleViewController.h"

#include "customers/CustomerTexts.h"
#include "base/DateAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "customers/card/IMCRMAddPeopleCells.h"
#include "customers/messages/IMUserMsgMgrObject.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/buttons/IMButtons.h"
#include "widgets/text/IMTextFields.h"

namespace {

// Below the navigation bar.
ui::Rect visibleArea() {
    // The origin is 0,0 because the result is used for subviews of the controller's view. A screen
    // 667 high gives a height of 603.
    const ui::Size screen = ui::Screen::main().size();
    return ui::Rect(0, 0, screen.width, screen.height - 64);
}

// Used both for showing and for saving, so a blank value appears in the form as the same text that
// saveCard writes.
std::string orDefault(const std::string& value, const char* fallback) {
    return IMCRMAddPeopleViewController::isBlank(value) ? fallback : value;
}

// Records that tell how the card was made are never deletable.
bool isOriginRecord(const std::string& content) {
    // rfind with start 0 can match only at the beginning, so this is a prefix test: text after the
    // prefix is allowed, while the same words further inside the content do not count.
    for (const char* prefix : {"手动添加", "从通讯录导入名片", "通过Ostrel建立名片", "从通讯录添加名片"})
        if (content.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

// Opens the database manager that the other methods reach through mb. The style keeps its default
// here; initWithMode and cardForRecord change it afterwards.
std::shared_ptr<IMCRMAddPeopleViewController> IMCRMAddPeopleViewController::init() {
    auto screen = std::make_shared<IMCRMAddPeopleViewController>();
    screen->mb = IMPrivateDatabaseManageObject::create();
    return screen;
}

// A null row gives the plain screen from init, with its style untouched. Otherwise missing columns
// become empty strings and the style becomes Edit.
std::shared_ptr<IMCRMAddPeopleViewController> IMCRMAddPeopleViewController::initWithMode(
    const std::shared_ptr<IMDataBaseCustomerModelObject>& row) {
    auto screen = init();
    if (!row) return screen;
    screen->name = row->name.value_or("");
    screen->tel = row->tel.value_or("");
    screen->data = row->data.value_or("");
    screen->source = row->source.value_or("");
    screen->demand = row->demand.value_or("");
    screen->style_ = Edit;
    // storedTel remembers the number the card has in the database while tel follows what the user
    // types. It stays empty for a blank number, which is why its readers fall back to tel.
    if (!isBlank(screen->tel)) screen->storedTel = screen->tel;
    if (screen->mb && screen->mb->followProxy)
        if (auto rows = screen->mb->followProxy->selectFollowDataBy(screen->tel)) screen->allFollowArray = *rows;
    return screen;
}

// The style is set after initWithMode, which would otherwise overwrite it with Edit.
std::shared_ptr<IMCRMAddPeopleViewController> IMCRMAddPeopleViewController::cardForRecord(
    const std::shared_ptr<IMDataBaseCustomerModelObject>& row, unsigned style) {
    auto screen = initWithMode(row);
    screen->setShowStateStyle(style);
    screen->hidesBottomBarWhenPushed = true;
    return screen;
}

// Removes follow-up records still waiting under the placeholder number, so that the next card
// opened does not pick them up as its own. self() must not be called from here, as shared
// ownership has already ended.
IMCRMAddPeopleViewController::~IMCRMAddPeopleViewController() { deleteDefaultNumNote(); }

// Needs the controller to be owned by a shared_ptr already; shared_from_this throws
// std::bad_weak_ptr otherwise, for instance in a constructor.
std::shared_ptr<IMCRMAddPeopleViewController> IMCRMAddPeopleViewController::self() {
    return std::static_pointer_cast<IMCRMAddPeopleViewController>(shared_from_this());
}

// ---- loading

void IMCRMAddPeopleViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // Indexed by style_, so the order of the titles must match the style values. A value above Add
    // takes the Edit title.
    static const char* const titles[] = {"编辑客户", "客户详情", "添加客户"};
    setTitle(titles[style_ <= Add ? style_ : Edit]);
    view()->setBackgroundColor(ColorAdditions::imLightBkgColor());
    const ui::Rect bounds = visibleArea();
    auto me = self();

    auto table = ui::make<ui::TableView>(
        ui::Rect(0, 0, bounds.width(), bounds.height() - (style_ == Detail ? kBottomBarHeight : 0)), ui::TableViewStyle::Plain);
    table->setBackgroundColor(ColorAdditions::imLightBkgColor());
    table->showsVerticalScrollIndicator = false;
    table->showsHorizontalScrollIndicator = false;
    // This form of shared_ptr points at the base part of the controller but shares the
    // controller's own reference count, so no second owner is created. The other delegates below
    // are passed in the same way.
    table->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(table);
    // mainTab and footView do not own their views and must be locked before use; the view
    // hierarchy keeps the table and its footer alive.
    mainTab = table;

    // Kept because refreshFollowData uses it as the height for an empty list and as the threshold
    // for growing the footer.
    initialFooterHeight_ = IMAddPeopleFootView::initialHeight();
    auto footer = ui::make<IMAddPeopleFootView>(ui::Rect(0, 0, bounds.width(), initialFooterHeight_));
    footer->delegate = std::shared_ptr<footViewDelegate>(me, static_cast<footViewDelegate*>(this));
    if (style_ == Detail) {
        footer->saveBtn->setHidden(true);
        footer->addFollowBtn->setHidden(true);
    }
    table->setTableFooterView(footer);
    footView = footer;
    // Comes after mainTab is set, since building the bar also resizes the table.
    if (style_ == Detail) buildBottomBar();
    setRightButtonOfStyle();

    // A card without follow-up records gets a first one telling its source. It is written under
    // the placeholder number, and the refresh in viewWillAppear then moves it into allFollowArray.
    if (allFollowArray.empty() && mb && mb->followProxy) {
        IMDBAddFollowModel record;
        record.tel = std::string(kPlaceholderTel);
        record.time = DateAdditions::dateFormatString(fd::clock().now(), "yyyy-MM-dd");
        record.content = orDefault(source, kHandSource);
        record.type = std::string(kDefaultType);
        mb->followProxy->insertFollowData(&record);
    }
}

void IMCRMAddPeopleViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // Runs on every appearance, so records stored under the placeholder number while another
    // screen was on top are collected on return.
    refreshFollowData();
}

void IMCRMAddPeopleViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    // Repeating this on each appearance does not stack bars, because buildBottomBar removes the
    // previous one first.
    if (style_ == Detail) switchToDetailInfoPattern();
}

// Reads style_, so callers change the style first. Edit and Add get a text button that saves,
// Detail gets an image button that opens the menu.
void IMCRMAddPeopleViewController::setRightButtonOfStyle() {
    if (style_ != Detail) {
        initNavigationRightTextButtonActionTarget("保存", &IMCRMAddPeopleViewController::clickRightButton, self());
        return;
    }
    // The controller holds the navigation item and the item holds this handler, so a strong
    // capture would form a cycle and the destructor would never run.
    std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
    auto item = std::make_shared<ui::BarButtonItem>("", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto s = weak.lock()) s->showCardMenu();
    });
    item->image = ui::Image::named("morePoints");
    navigationItem().setRightBarButtonItem(item);
}

void IMCRMAddPeopleViewController::clickRightButton() {
    if (style_ == Detail) showCardMenu();
    else saveCard();
}

// ---- form

std::optional<double> IMCRMAddPeopleViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    return path.row == 4 ? kMemoRowHeight : kRowHeight;
}

// Rows are 0 name, 1 source, 2 telephone, 3 demand and 4 memo. Cells are reused, so every property
// that differs between rows or styles is set on each pass, in both directions. Text comes from the
// controller's fields, so anything typed must have reached them before a reload.
std::shared_ptr<ui::TableViewCell> IMCRMAddPeopleViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
    auto me = self();
    const bool editable = style_ != Detail;
    switch (path.row) {
    case 0:
    case 2: {
        // The cast gives null both for an empty reuse queue and for a cell of another type, and
        // either case leads to a new cell.
        auto cell = std::dynamic_pointer_cast<IMCRMAddPeopleCell>(table.dequeueReusableCellWithIdentifier("AddPeopleCellIdentifier"));
        if (!cell) cell = ui::make<IMCRMAddPeopleCell>(ui::TableViewCellStyle::Default, "AddPeopleCellIdentifier");
        auto& field = *cell->textField;
        field.delegate = std::shared_ptr<ui::TextFieldDelegate>(me, static_cast<ui::TextFieldDelegate*>(this));
        field.setEnabled(editable);
        if (path.row == 0) {
            cell->titleLabel->setText(text("name_lableName"));
            field.setAccessibilityLabel(text("name_lableName"));
            // A card without a name is shown under its number, the same fallback saveCard uses for
            // the row.
            field.setText(isBlank(name) ? tel : name);
            field.setKeyboardType(ui::KeyboardType::Default);
            // textFieldDidEndEditing uses this tag to decide which field receives the text, so it
            // must change together with the row's content.
            field.identifierTag = "nameTag";
            cell->callButton->setHidden(true);
        } else {
            cell->titleLabel->setText(text("phoneNumber_lableName"));
            field.setAccessibilityLabel(text("phoneNumber_lableName"));
            cell->phoneNum = tel;
            field.setText(isBlank(tel) ? "" : tel);
            field.setKeyboardType(ui::KeyboardType::NumberPad);
            field.identifierTag = "phoneTag";
            cell->callButton->setHidden(editable);
        }
        // The two rows share one identifier, so a reload may swap their cells: the outline
        // goes with the row, not with the cell.
        const bool outlined = path.row == 2 && telOutlined_;
        if (outlined) field.layer().setBorderColor(ui::Color::red());
        // Width 0 hides the outline whatever its colour, so the red left on a reused cell needs no
        // reset.
        field.layer().setBorderWidth(outlined ? 1.0 : 0);
        return cell;
    }
    case 1: {
        auto cell = std::dynamic_pointer_cast<IMCRMAddPeopleInnerLbCell>(
            table.dequeueReusableCellWithIdentifier("AddPeopleSourceCellIdentifier"));
        if (!cell) cell = ui::make<IMCRMAddPeopleInnerLbCell>(ui::TableViewCellStyle::Default, "AddPeopleSourceCellIdentifier");
        cell->titleLabel->setText(text("from_lableName"));
        cell->valueLabel->setText(orDefault(source, kHandSource));
        return cell;
    }
    case 3: {
        auto cell = std::dynamic_pointer_cast<IMCRMAddPeopleSheetCell>(table.dequeueReusableCellWithIdentifier("SheetCellIdentifier"));
        if (!cell) cell = ui::make<IMCRMAddPeopleSheetCell>(ui::TableViewCellStyle::Default, "SheetCellIdentifier");
        cell->titleLabel->setText(text("require_lableName"));
        // The default is only displayed; demand itself stays blank until the user chooses
        // something.
        cell->valueLabel->setText(orDefault(demand, kDefaultDemand));
        cell->arrowView->setHidden(!editable);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<IMCRMAddPeopleTextViewCell>(table.dequeueReusableCellWithIdentifier("textViewCell"));
        if (!cell) cell = ui::make<IMCRMAddPeopleTextViewCell>(ui::TableViewCellStyle::Default, "textViewCell");
        cell->titleLabel->setText(text("memorandum_lableName"));
        cell->textView->setText(isBlank(data) ? "" : data);
        cell->textView->setEditable(editable);
        cell->textView->delegate = std::shared_ptr<ui::TextViewDelegate>(me, static_cast<ui::TextViewDelegate*>(this));
        return cell;
    }
    }
}

void IMCRMAddPeopleViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row == 3 && style_ != Detail) showDemandSheet();
}

void IMCRMAddPeopleViewController::scrollViewWillBeginDragging(ui::ScrollView&) { view()->endEditing(true); }

void IMCRMAddPeopleViewController::scrollFormTo(double y) {
    if (auto table = mainTab.lock()) table->setContentOffset({0, y}, true);
}

// ---- fields

bool IMCRMAddPeopleViewController::shouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string&) {
    // Only the position where the change starts is compared: the last accepted one is
    // kMaxFieldLength - 1. The replacement text is not looked at.
    return range.location < kMaxFieldLength;
}

void IMCRMAddPeopleViewController::textFieldDidBeginEditing(ui::TextField&) { scrollFormTo(0); }

void IMCRMAddPeopleViewController::textFieldDidEndEditing(ui::TextField& field) {
    // The delegate receives the base type, and only the custom field carries a tag. Fields of
    // another type or with another tag change nothing.
    auto* custom = dynamic_cast<IMCustomTextField*>(&field);
    if (!custom) return;
    if (custom->identifierTag == "nameTag") name = field.text();
    else if (custom->identifierTag == "phoneTag") tel = field.text();
}

bool IMCRMAddPeopleViewController::textFieldShouldReturn(ui::TextField& field) {
    auto* custom = dynamic_cast<IMCustomTextField*>(&field);
    // Return copies the number at once, without waiting for editing to end. The name is copied
    // only when editing ends.
    if (custom && custom->identifierTag == "phoneTag") tel = field.text();
    return true;
}

bool IMCRMAddPeopleViewController::shouldChangeText(ui::TextView&, ui::TextRange range, const std::string&) {
    // kMaxMemoPosition itself is still accepted. A change starting beyond it is refused, the form
    // scrolls back to the top and the keyboard is dismissed.
    if (range.location <= kMaxMemoPosition) return true;
    scrollFormTo(0);
    view()->endEditing(true);
    return false;
}

void IMCRMAddPeopleViewController::textViewDidBeginEditing(ui::TextView&) { scrollFormTo(70); }

void IMCRMAddPeopleViewController::textViewDidEndEditing(ui::TextView& memo) { data = memo.text(); }

// ---- demand sheet and card menu

void IMCRMAddPeopleViewController::showDemandSheet() {
    scrollFormTo(70);
    std::vector<std::string> titles;
    // The order is a contract with actionSheetClickedButtonAtIndex: entries 0 to 3 are taken over
    // as the demand by their title, and entry 4 opens a text prompt. Choosing "demand_sell", entry
    // 2, therefore stores its displayed text.
    for (const char* key : {"demand_buy", "demand_want_rentout", "demand_sell", "demand_rentout", "demand_hand_write"})
        titles.push_back(text(key));
    auto me = self();
    actionSheet = ui::make<IMActionSheet>(std::nullopt, std::shared_ptr<IMActionSheetDelegate>(me, static_cast<IMActionSheetDelegate*>(this)),
                                          text("demand_cancel"), std::nullopt, titles);
    actionSheet->setTag(kDemandSheetTag);
    actionSheet->actionSheetStyle = 1;
    actionSheet->btnColor = ColorAdditions::imQvOrangeColor();
    actionSheet->showInView(view().get());
}

void IMCRMAddPeopleViewController::showCardMenu() {
    auto me = self();
    actionSheet = ui::make<IMActionSheet>(std::nullopt, std::shared_ptr<IMActionSheetDelegate>(me, static_cast<IMActionSheetDelegate*>(this)),
                                          text("demand_cancel"), std::nullopt,
                                          std::vector<std::string>{text("people_detail_sheet_edit"), text("people_detail_sheet_delete")});
    // Both sheets report to the same handler, and the tag is how it tells them apart.
    actionSheet->setTag(kMenuSheetTag);
    actionSheet->actionSheetStyle = 1;
    actionSheet->btnColor = ColorAdditions::imQvOrangeColor();
    actionSheet->showInView(view().get());
}

// Menu choices are handled first and return early, because the indexes overlap: 0 means edit in
// the menu but the first demand in the other sheet.
void IMCRMAddPeopleViewController::actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) {
    if (sheet.tag() == kMenuSheetTag) {
        if (index == 0) {
            switchToEditPattern();
        } else if (index == 1) {
            std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
            IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", "", "确定删除该条记录",
                                                                       [weak](int button, std::optional<std::string>) {
                // The alert may be answered after the screen has gone, so the controller is locked
                // again here. Button 1 is the confirming one in these alerts.
                auto s = weak.lock();
                if (s && button == 1) s->deleteCard();
            });
        }
        return;
    }
    if (index >= 0 && index <= 3) {
        if (auto title = sheet.buttonTitleAtIndex(index)) {
            demand = *title;
            // A demand cell that already exists takes the new value from this notification, so no
            // reload is needed. The object is a pointer to the demand member, which holds the new
            // title before the post.
            fd::NotificationCenter::defaultCenter().post(IMCRMAddPeopleSheetCell::kDemandNotification, &demand);
        }
    } else if (index == 4) {
        std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
        IMUIUtility::showInputAlertViewNoTextTitleMesagePlaceholderCallback(
            "好", "取消", "", "", "手动填写", [weak](int button, std::optional<std::string> typed) {
                auto s = weak.lock();
                if (!s || button != 1) return;
                // Confirming without text leaves the demand empty, and the reload then shows the
                // default. This path refreshes through a reload, not through the notification.
                s->demand = typed.value_or("");
                if (auto table = s->mainTab.lock()) table->reloadData();
            });
    }
    // Reached for every index of the demand sheet, cancelling included, to undo the scroll made
    // when the sheet was opened. For entry 4 it runs without waiting for the prompt's answer.
    view()->endEditing(true);
    scrollFormTo(0);
}

// ---- saving

void IMCRMAddPeopleViewController::saveCard() {
    // Must come first: name, tel and data receive the typed text in the end-of-editing callbacks,
    // so a field still being edited would otherwise be saved with its old value.
    view()->endEditing(true);
    auto table = mainTab.lock();
    auto* telCell = table ? dynamic_cast<IMCRMAddPeopleCell*>(table->cellForRowAtIndexPath({0, 2})) : nullptr;
    // Recorded in a member as well as on the cell, because the cell may be absent now or reused
    // later; cellForRowAtIndexPath reads the member. A later save with a number clears it again.
    telOutlined_ = isBlank(tel);
    if (telCell) {
        if (telOutlined_) telCell->textField->layer().setBorderColor(ui::Color::red());
        telCell->textField->layer().setBorderWidth(telOutlined_ ? 1.0 : 0);
    }
    if (telOutlined_) {
        if (telCell) telCell->textField->becomeFirstResponder();
        IMUIUtility::showFailedHintCompletionBlock(text("addpeople_tel_empty"), nullptr);
        return;
    }
    // 24-hour hours, as every card row is stamped.
    timeStamp = DateAdditions::dateFormatString(fd::clock().now(), "yyyy-MM-dd HH:mm");

    IMDataBaseCustomerModelObject row;
    // Source, demand and name never go into the row blank. With tel "555" and an empty name, the
    // row is named "555". The members keep their own values.
    row.tel = tel;
    row.source = orDefault(source, kHandSource);
    row.demand = orDefault(demand, kDefaultDemand);
    row.data = isBlank(data) ? "" : data;
    row.name = isBlank(name) ? tel : name;
    row.timestamp = timeStamp;
    if (!mb || !mb->customerProxy || !mb->followProxy) return;

    if (style_ == Add) {
        // The number identifies a card, so a duplicate is refused. The check has to precede
        // setUpDefaultNumberTo, or this card's follow-up records would be stored under the
        // existing customer's number.
        auto existing = mb->customerProxy->selectCustomerDataBy(tel);
        if (existing && !existing->empty()) {
            IMUIUtility::showFailedHintCompletionBlock("该电话号码已经存在!", nullptr);
            return;
        }
        // Moves the records collected under the placeholder to the new number. If the insert below
        // fails, a retry with the same number skips them, since they already carry it.
        setUpDefaultNumberTo();
        if (mb->customerProxy->insertCustomerData(&row)) {
            storedTel = tel;
            switchToDetailInfoPattern();
            IMUIUtility::showSucceedHintCompletionBlock(text("addpeople_success"), nullptr);
        } else {
            IMUIUtility::showFailedHintCompletionBlock(text("addpeople_failed"), nullptr);
        }
        return;
    }

    // Edit: the card stored under its opening number is updated, and a changed number takes all
    // of its follow-up records along.
    const std::string opening = storedTel.empty() ? tel : storedTel;
    if (opening != tel && mb->followProxy->setUpDefaultNum(opening, tel)) {
        // The records under the old number are deleted only once setUpDefaultNum has reported
        // success. Those in memory are then given the new number too, so that setUpDefaultNumberTo
        // does not insert them as well.
        mb->followProxy->deleteFollowDataByTel(opening);
        for (auto& record : allFollowArray)
            if (record->tel == opening) record->tel = tel;
    }
    // What remains to be inserted are records with some other number, such as those taken over
    // from the placeholder.
    setUpDefaultNumberTo();
    if (mb->customerProxy->updateCustomerDataByTel(&row, opening) > 0) {
        storedTel = tel;
        switchToDetailInfoPattern();
        IMUIUtility::showSucceedHintCompletionBlock("保存成功!", nullptr);
    } else {
        IMUIUtility::showFailedHintCompletionBlock("保存失败!", nullptr);
    }
}

// Inserts each record whose number differs from tel and changes it in place, so a second call with
// the same tel does nothing. The caller must have checked mb and followProxy, as saveCard does.
void IMCRMAddPeopleViewController::setUpDefaultNumberTo() {
    for (auto& record : allFollowArray) {
        if (record->tel == tel) continue;
        record->tel = tel;
        mb->followProxy->insertFollowData(record.get());
    }
}

void IMCRMAddPeopleViewController::deleteDefaultNumNote() {
    if (!mb || !mb->followProxy) return;
    auto rows = mb->followProxy->selectFollowDataBy(std::string(kPlaceholderTel));
    if (rows && !rows->empty()) mb->followProxy->deleteFollowDataByTel(std::string(kPlaceholderTel));
}

// ---- follow-up rows

void IMCRMAddPeopleViewController::refreshFollowData() {
    if (!mb || !mb->followProxy) return;
    if (auto waiting = mb->followProxy->selectFollowDataBy(std::string(kPlaceholderTel)); waiting && !waiting->empty()) {
        allFollowArray.insert(allFollowArray.end(), waiting->begin(), waiting->end());
        // Deleting the stored copies keeps the next refresh from appending them twice. From here
        // until a save, these records exist only in allFollowArray.
        mb->followProxy->deleteFollowDataByTel(std::string(kPlaceholderTel));
    }
    auto footer = footView.lock();
    auto table = mainTab.lock();
    if (!footer || !table) return;
    std::vector<std::shared_ptr<ui::View>> rows;
    for (const auto& sub : footer->subviews())
        if (std::dynamic_pointer_cast<IMFollowView>(sub)) rows.push_back(sub);
    // The rows are gathered first and removed afterwards, because removing them inside the loop
    // could change the list being walked.
    for (auto& row : rows) row->removeFromSuperview();
    followArr = allFollowArray;
    followCount = static_cast<int64_t>(followArr.size());

    const double W = visibleArea().width();
    // Two records need 2 * kFollowRowStep + 100. The footer takes that height only if it reaches
    // the initial one; a smaller need leaves the current height as it is.
    const double needed = kFollowRowStep * static_cast<double>(followCount) + 100;
    ui::Rect frame = footer->frame();
    if (allFollowArray.empty()) frame.size.height = initialFooterHeight_;  // an emptied list shows no row
    else if (needed >= initialFooterHeight_) frame.size.height = needed;
    footer->setFrame(frame);

    auto me = self();
    for (size_t k = 0; k < followArr.size(); ++k) {
        // Walks the list backwards so the record added last is on top: with three records, k = 0
        // takes index 2 at y = 40 and k = 2 takes index 0.
        const auto& record = followArr[followArr.size() - 1 - k];
        auto row = ui::make<IMFollowView>(ui::Rect(40, 40 + kFollowRowStep * static_cast<double>(k), W - 40, IMFollowView::kHeight));
        row->setUpContentStringTimeString(record->content.value_or(""), record->time.value_or(""));
        row->delegate = std::shared_ptr<DeleteFollowsPro>(me, static_cast<DeleteFollowsPro*>(this));
        footer->addSubview(row);
    }
    footer->placeSaveButton();
    table->setTableFooterView(footer);
    // The rows have just been created, so their delete buttons must be set again. They are offered
    // in Edit only, not in Add.
    showDeleteButtons(style_ == Edit);
}

// Works on the rows now in the footer, so it has to be called again after a rebuild. Passing true
// still leaves the button hidden on records that tell the card's origin, recognised by the row's
// displayed text.
void IMCRMAddPeopleViewController::showDeleteButtons(bool show) {
    auto footer = footView.lock();
    if (!footer) return;
    for (const auto& sub : footer->subviews())
        if (auto* row = dynamic_cast<IMFollowView*>(sub.get()))
            row->delBtn->setHidden(!show || isOriginRecord(row->contenLb->text()));
}

// Called by the follow-up screen with a new record; null is ignored. The record joins the end of
// the list and therefore shows as the top row.
void IMCRMAddPeopleViewController::addFollowModel(const std::shared_ptr<IMDBAddFollowModel>& record) {
    if (!record) return;
    allFollowArray.push_back(record);
    refreshFollowData();
}

// The time appears only in the question; the record is found by its content and the card's number.
void IMCRMAddPeopleViewController::deleteFollowsWithContentStrTimeString(const std::string& content, const std::string& time) {
    std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "", "是否要删除" + time + "的跟进记录", [weak, content](int button, std::optional<std::string>) {
            auto s = weak.lock();
            if (!s || button != 1 || !s->mb || !s->mb->followProxy) return;
            // The stored number is used because a number edited but not yet saved has no records
            // in the database.
            const std::string owner = s->storedTel.empty() ? s->tel : s->storedTel;
            // The list in memory changes only after the database has confirmed the deletion.
            if (!s->mb->followProxy->deleteFollowData(content, owner)) return;
            for (auto it = s->allFollowArray.begin(); it != s->allFollowArray.end(); ++it)
                if ((*it)->content.value_or("") == content) {
                    // erase invalidates the iterator, so the loop must stop here. If several
                    // records share the content, the first one goes.
                    s->allFollowArray.erase(it);
                    break;
                }
            // The rows are rebuilt when the hint completes, and the controller may have gone by
            // then, hence the second lock.
            IMUIUtility::showSucceedHintCompletionBlock("删除成功", [weak] {
                if (auto again = weak.lock()) again->refreshFollowData();
            });
        });
}

// ---- follow-up screen, message, deletion, leaving

void IMCRMAddPeopleViewController::addFollowClick() {
    // An unsaved card has no number of its own in the database, so in Add the new record goes
    // under the placeholder and is claimed on save.
    view()->endEditing(true);
    // Records stay under the stored number until a save moves them.
    const std::string number = style_ == Add ? std::string(kPlaceholderTel) : (storedTel.empty() ? tel : storedTel);
    auto follow = IMAddFollowViewController::initWithPhoneNum(number);
    follow->delegate = std::shared_ptr<AddFollowToArrayDelegate>(self(), static_cast<AddFollowToArrayDelegate*>(this));
    follow->defaultPhoneNum = std::string(kPlaceholderTel);
    follow->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(follow, true);
}

void IMCRMAddPeopleViewController::sendMsgClick() {
    // Held in a member so that the object outlives this call.
    sendMsgObj = std::make_shared<IMUserMsgMgrObject>();
    sendMsgObj->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(self(), {tel}, true);
}

// Reached from the Detail menu, where the fields are disabled, so tel is the number the card is
// stored under. The follow-up records go first, then the customer row, then anything waiting under
// the placeholder.
void IMCRMAddPeopleViewController::deleteCard() {
    if (!mb || !mb->followProxy || !mb->customerProxy) return;
    mb->followProxy->deleteFollowDataByTel(tel);
    IMDataBaseCustomerModelObject row;
    row.tel = tel;
    const bool deleted = mb->customerProxy->deleteCustomerData(&row);
    deleteDefaultNumNote();
    if (!deleted) {
        IMUIUtility::showFailedHintCompletionBlock("删除失败!", nullptr);
        return;
    }
    std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
    // The screen is left only when the hint completes. By then it may be gone or outside a
    // navigation controller, so both are checked.
    IMUIUtility::showSucceedHintCompletionBlock("删除成功!", [weak] {
        auto s = weak.lock();
        if (s && s->navigationController()) s->navigationController()->popViewController(true);
    });
}

// Only Edit asks before leaving; Detail and Add go back at once.
void IMCRMAddPeopleViewController::backAction() {
    if (style_ != Edit) {
        IMBaseViewController::backAction();
        return;
    }
    std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", "", "确定放弃编辑吗?",
                                                               [weak](int button, std::optional<std::string>) {
        auto s = weak.lock();
        // The qualified name calls the base version directly. A plain backAction() would come back
        // to this override and ask again, as the style is still Edit.
        if (s && button == 1) s->IMBaseViewController::backAction();
    });
}

// ---- layouts

void IMCRMAddPeopleViewController::switchToEditPattern() {
    // Set before the calls below, since the right button and the reloaded cells both read it.
    style_ = Edit;
    setTitle("编辑客户");
    setRightButtonOfStyle();
    if (bottomBar) bottomBar->removeFromSuperview();
    // Leaves no bar behind, so the table can take back the height that buildBottomBar had reserved
    // for it.
    bottomBar.reset();
    auto table = mainTab.lock();
    if (table) {
        ui::Rect frame = table->frame();
        frame.size.height = visibleArea().height();
        table->setFrame(frame);
    }
    if (auto footer = footView.lock()) {
        footer->saveBtn->setHidden(false);
        footer->addFollowBtn->setHidden(false);
    }
    showDeleteButtons(true);
    if (table) table->reloadData();
}

// Used after a successful save as well as on appearance. The style changes before the button and
// the cells are rebuilt, and the final reload disables the fields and shows the call button.
void IMCRMAddPeopleViewController::switchToDetailInfoPattern() {
    showDeleteButtons(false);
    style_ = Detail;
    setRightButtonOfStyle();
    setTitle("客户详情");
    if (auto footer = footView.lock()) footer->saveBtn->setHidden(true);
    buildBottomBar();
    if (auto table = mainTab.lock()) table->reloadData();
}

// Can be called repeatedly: the old bar is removed first, and the table height is computed from
// the visible area, not from its current height, so it does not shrink further each time.
void IMCRMAddPeopleViewController::buildBottomBar() {
    if (bottomBar) bottomBar->removeFromSuperview();
    const ui::Rect bounds = visibleArea();
    if (auto table = mainTab.lock()) {
        ui::Rect frame = table->frame();
        frame.size.height = bounds.height() - kBottomBarHeight;
        table->setFrame(frame);
    }
    bottomBar = ui::make<ui::View>(ui::Rect(0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight));
    bottomBar->setBackgroundColor(ui::Color::whiteColor());
    const double half = bounds.width() / 2;
    std::weak_ptr<IMCRMAddPeopleViewController> weak = self();
    // Captures by reference because it is used only within this method. The tap handler outlives
    // the method, so it takes its own copies of the weak pointer and the action; a strong pointer
    // would tie the controller to its own bar.
    auto makeButton = [&](double x, const char* key, void (IMCRMAddPeopleViewController::*action)()) {
        auto button = ui::make<ui::Button>(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(x, 0, half, kBottomBarHeight));
        button->setTitle(text(key), ui::StateNormal);
        button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
        button->addTarget(bottomBar.get(), [weak, action](ui::Control&) {
            if (auto s = weak.lock()) ((*s).*action)();
        }, ui::TouchUpInside);
        bottomBar->addSubview(button);
    };
    makeButton(0, "send_message_btn", &IMCRMAddPeopleViewController::sendMsgClick);
    makeButton(half, "add_follow_btn", &IMCRMAddPeopleViewController::addFollowClick);
    // The separators are added after the buttons, which fill the whole bar, so that they are drawn
    // above them.
    auto top = ui::make<ui::View>(ui::Rect(0, 0, bounds.width(), 0.5));
    top->setBackgroundColor(ColorAdditions::imSepLineColor());
    bottomBar->addSubview(top);
    // Starts a quarter of the way down and is half the bar's height, which centres it between the
    // two buttons.
    auto middle = ui::make<ui::View>(ui::Rect(half, kBottomBarHeight / 4, 0.5, kBottomBarHeight / 2));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    bottomBar->addSubview(middle);
    view()->addSubview(bottomBar);
}
