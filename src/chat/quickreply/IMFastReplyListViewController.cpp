/*
 * Shows the quick replies in a table and lets the user add, change and delete them. fastReplyArr
 * is a working copy: initDataBaseData loads it, edits change only the copy, and saveDataToDB
 * writes everything back in one call and loads again. An entry with isNews set is the add row, not
 * a reply. Typed text lives in the cells' fields until it is copied into the entries, which must
 * happen before rows are moved, since fields and entries are matched by index.
 */
#include "chat/quickreply/IMFastReplyListViewController.h"

#include "base/screen/ColorAdditions.h"
#include "chat/quickreply/FastReplyStore.h"
#include "foundation/Bundle.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "chat/support/ChatBasics.h"

namespace {
// The list covers the whole screen and keeps its touches; a touch that reaches it (not a
// field's) tells the screen first.
class FastReplyTableView : public ui::TableView {
public:
    using ui::TableView::TableView;
    std::function<void()> touched;
    void touchesBegan(const ui::Touch& t) override {
        if (touched) touched();
        ui::TableView::touchesBegan(t);
    }
};
}  // namespace

IMFastRepVCCell::IMFastRepVCCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    textField = ui::make<IMTextField>(ui::Rect(15, 0, chat::screenWidth() - 60, 44));
    textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField->setReturnKeyType(ui::ReturnKeyType::Done);
    contentView().addSubview(textField);
}

// shared_from_this needs an owner, so the controller must already be held by a shared_ptr when
// this runs.
std::shared_ptr<IMFastReplyListViewController> IMFastReplyListViewController::self() {
    return std::static_pointer_cast<IMFastReplyListViewController>(shared_from_this());
}

std::shared_ptr<IMDBTFastReplyProxy> IMFastReplyListViewController::fastRepProxy() {
    // Opened on first use and kept. If the database could not be opened, proxy_ stays null and the
    // next call tries again, so callers check the result.
    if (!proxy_) {
        auto db = IMPrivateDatabaseManageObject::create();
        if (db) proxy_ = db->fastReplyProxy;
    }
    return proxy_;
}

std::shared_ptr<IMDataFastReplyObject> IMFastReplyListViewController::addRow() const {
    auto row = std::make_shared<IMDataFastReplyObject>();
    row->isNews = true;
    return row;
}

void IMFastReplyListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(chat::text("msg_fastmsg_title"));
    auto table = ui::make<FastReplyTableView>(view()->bounds(), ui::TableViewStyle::Plain);
    // The controller owns the table and the table owns this closure; a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<ui::ViewController> weakSelf = shared_from_this();
    table->touched = [weakSelf] {
        if (auto self = std::dynamic_pointer_cast<IMFastReplyListViewController>(weakSelf.lock()))
            self->touchOutsideFields();
    };
    tableView = table;
    tableView->setScrollEnabled(false);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setTableFooterView(ui::make<ui::View>());
    auto self = this->self();
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    initNavigationRightTextButtonActionTarget(chat::text("msg_edit"),
                                              &IMFastReplyListViewController::editBUttonOnClicked, self);
    // Defaults go in before the load, because initDataBaseData returns early on an empty table and
    // would leave the list blank.
    if (auto proxy = fastRepProxy()) FastReplyStore::fillDefaultsIfEmpty(*proxy);
    initDataBaseData();
    if (editStatus) setEditing(true);
}

void IMFastReplyListViewController::initDataBaseData() {
    auto proxy = fastRepProxy();
    if (!proxy) return;
    auto rows = proxy->fastReplyMsgFromList();
    if (rows.empty()) return;
    rows.erase(rows.begin());
    // Keeps the list at four rows at most. Four stored rows give three replies and the add row;
    // five stored rows give four replies and no add row.
    if (rows.size() <= 3) rows.push_back(addRow());
    fastReplyArr = std::move(rows);
    tableView->reloadData();
}

void IMFastReplyListViewController::setEditing(bool editing) {
    // Set before the reload at the end, since cellForRowAtIndexPath enables the fields by isEdit.
    isEdit = editing;
    tableView->setEditing(editing);
    initNavigationRightTextButtonActionTarget(chat::text(editing ? "msg_done" : "msg_edit"),
                                              &IMFastReplyListViewController::editBUttonOnClicked,
                                              self());
    if (editing) {
        std::weak_ptr<ui::ViewController> weak = shared_from_this();
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            "取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto self = std::dynamic_pointer_cast<IMFastReplyListViewController>(weak.lock())) self->backAction();
            }));
    } else {
        addBackButton();
    }
    reloadKeepingTyped(true);
}

// One button both starts and ends editing. When saving fails the screen stays in editing with the
// typed texts kept; when it succeeds, editStatus decides between leaving the screen and going back
// to viewing.
void IMFastReplyListViewController::editBUttonOnClicked() {
    if (!isEdit) {
        setEditing(true);
        return;
    }
    if (!saveDataToDB()) return;
    if (editStatus) {
        IMBaseViewController::backAction();
        return;
    }
    setEditing(false);
}

bool IMFastReplyListViewController::saveDataToDB() {
    // Loading drops the first stored row, so a filler has to be written there or the user's first
    // reply would vanish.
    std::vector<std::string> texts{chat::text("msg_reply1")};  // the hidden first row
    std::string addText = chat::text("msg_addNewReply");
    for (size_t i = 0; i < fastReplyArr.size(); ++i) {
        if (fastReplyArr[i]->isNews) continue;
        std::string typed = fieldText(i);
        fastReplyArr[i]->contentText = typed;
        // Blank fields and the add row's caption are not stored. Fields "Hi", "" and "Bye" save
        // the filler, "Hi" and "Bye", and the reload then shows two replies and the add row.
        if (!typed.empty() && typed != addText) texts.push_back(typed);
    }
    auto proxy = fastRepProxy();
    if (!proxy || !proxy->replaceAllWithTexts(texts)) {
        IMUIUtility::showFailedHintCompletionBlock("保存失败", nullptr);
        return false;
    }
    initDataBaseData();
    return true;
}

void IMFastReplyListViewController::backAction() {
    // Serves as cancel while editing was started on this screen, and as plain back otherwise. With
    // editStatus set, it leaves the screen even during editing.
    if (isEdit && !editStatus) {
        // Cleared before the reload below so that the rebuilt fields come out disabled.
        isEdit = false;
        tableView->setEditing(false);
        initNavigationRightTextButtonActionTarget(
            chat::text("msg_edit"), &IMFastReplyListViewController::editBUttonOnClicked,
            self());
        addBackButton();
        initDataBaseData();  // from the table only: typed texts are dropped
        return;
    }
    IMBaseViewController::backAction();
}

std::string IMFastReplyListViewController::fieldText(size_t row) const {
    // The live field wins; without a cell for the row, the text last stored in the entry is used.
    // The add row never returns its caption, and an index past the end gives an empty text.
    auto* cell = dynamic_cast<IMFastRepVCCell*>(tableView->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    if (cell && row < fastReplyArr.size() && !fastReplyArr[row]->isNews) return cell->textField->text();
    return row < fastReplyArr.size() ? fastReplyArr[row]->contentText.value_or("") : std::string();
}

void IMFastReplyListViewController::reloadKeepingTyped(bool keepTyped) {
    // Pass false once fastReplyArr has changed, because the fields still show the old rows. After
    // deleting "A" from "A", "B", field 0 still reads "A" and would overwrite "B".
    if (keepTyped)
        for (size_t i = 0; i < fastReplyArr.size(); ++i)
            if (!fastReplyArr[i]->isNews) fastReplyArr[i]->contentText = fieldText(i);
    tableView->reloadData();
    slideFor(0);
}

int IMFastReplyListViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(fastReplyArr.size());
}

std::shared_ptr<ui::TableViewCell> IMFastReplyListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMFastRepVCCell>(table.dequeueReusableCellWithIdentifier("fastReplyCell"));
    if (!cell) cell = ui::make<IMFastRepVCCell>("fastReplyCell");
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto& entry = fastReplyArr[static_cast<size_t>(path.row)];
    // The tag carries the row to textFieldDidBeginEditing, where slideFor uses it.
    cell->textField->setTag(path.row);
    cell->textField->delegate = self();
    // Names the row's editing control.
    cell->setAccessibilityLabel(entry->isNews ? chat::text("msg_addNewReply") : entry->contentText.value_or(""));
    // Cells are reused, so both branches set text, colour and enabled state; otherwise an add row
    // could pass its orange, locked field on to a reply.
    if (entry->isNews) {
        cell->textField->setText(chat::text("msg_addNewReply"));
        cell->textField->setTextColor(ColorAdditions::imQvOrangeColor());
        cell->textField->setEnabled(false);
    } else {
        cell->textField->setText(entry->contentText.value_or(""));
        cell->textField->setTextColor(ui::Color::black());
        cell->textField->setFont(ui::Font::systemFont(17));
        cell->textField->setEnabled(isEdit);
    }
    return cell;
}

std::shared_ptr<ui::View> IMFastReplyListViewController::viewForHeaderInSection(ui::TableView&, int) {
    auto header = ui::make<ui::View>(ui::Rect(0, 0, chat::screenWidth(), 25));
    header->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto label = ui::make<ui::Label>(ui::Rect(10, 5, chat::screenWidth() - 10, 15));
    label->setText(chat::text("setting_fastReply_text"));
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    label->setFont(ui::Font::systemFont(14));
    header->addSubview(label);
    return header;
}

ui::TableViewCellEditingStyle IMFastReplyListViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                           ui::IndexPath path) {
    if (!isEdit) return ui::TableViewCellEditingStyle::None;
    const auto& entry = fastReplyArr[static_cast<size_t>(path.row)];
    if (!entry->isNews) return ui::TableViewCellEditingStyle::Delete;
    // Only the first four rows can become replies, which keeps the limit of four.
    return path.row < 4 ? ui::TableViewCellEditingStyle::Insert : ui::TableViewCellEditingStyle::None;
}

std::string IMFastReplyListViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                              ui::IndexPath) {
    return chat::text("msg_delete");
}

void IMFastReplyListViewController::commitEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                        ui::TableViewCellEditingStyle style,
                                                                        ui::IndexPath path) {
    size_t r = static_cast<size_t>(path.row);
    if (r >= fastReplyArr.size()) return;
    // What was typed stays with its row through the change.
    for (size_t i = 0; i < fastReplyArr.size(); ++i)
        if (!fastReplyArr[i]->isNews) fastReplyArr[i]->contentText = fieldText(i);
    if (style == ui::TableViewCellEditingStyle::Insert) {
        // The add row itself becomes an empty reply, and a new add row follows unless this was the
        // fourth: [A, +] becomes [A, "", +]. The fourth reply gets the focus at once.
        fastReplyArr[r]->isNews = false;
        fastReplyArr[r]->contentText = std::string();
        if (r < 3) fastReplyArr.push_back(addRow());
        reloadKeepingTyped(false);
        if (r == 3) focusRow(r);
        return;
    }
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (r == 3) {
        // Deleting the fourth reply turns its place back into the add row, so the count stays at
        // four.
        fastReplyArr[r] = addRow();
    } else {
        // A full list has no add row, so one is appended before the erase: [A, B, C, D] without B
        // becomes [A, C, D, +]. If an add row is already last, only the erase happens.
        if (fastReplyArr.size() == 4 && !fastReplyArr.back()->isNews) fastReplyArr.push_back(addRow());
        fastReplyArr.erase(fastReplyArr.begin() + static_cast<long>(r));
    }
    reloadKeepingTyped(false);
}

void IMFastReplyListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    size_t r = static_cast<size_t>(path.row);
    // While viewing, a tap on the add row is a shortcut into editing; taps on replies do nothing.
    if (isEdit || r >= fastReplyArr.size() || r > 3 || !fastReplyArr[r]->isNews) return;
    // Runs while the tapped entry is still the add row, so its reload copies only real replies.
    // The entry is converted afterwards and drawn by the second reload, which enables its field
    // for the focus.
    setEditing(true);
    fastReplyArr[r]->isNews = false;
    fastReplyArr[r]->contentText = std::string();
    if (r != 3) fastReplyArr.push_back(addRow());
    reloadKeepingTyped(false);
    focusRow(r);
}

void IMFastReplyListViewController::focusRow(size_t row) {
    if (auto* cell = dynamic_cast<IMFastRepVCCell*>(tableView->cellForRowAtIndexPath({0, static_cast<int>(row)})))
        cell->textField->becomeFirstResponder();
}

void IMFastReplyListViewController::touchOutsideFields() {
    if (view()) view()->endEditing(true);
    slideFor(0);
}

bool IMFastReplyListViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    slideFor(0);
    return true;
}

void IMFastReplyListViewController::textFieldDidBeginEditing(ui::TextField& field) { slideFor(field.tag()); }

void IMFastReplyListViewController::slideFor(long tag) {
    // Only screens below 568 points slide, so the fourth row stays above the keyboard.
    if (ui::Screen::main().bounds().size.height >= 568 || !view()) return;
    ui::Rect f = view()->frame();
    // Rows 0 to 2 keep the view at 64 and the fourth lifts it to 0, so slideFor(0) is also the
    // call that puts the view back.
    f.origin.y = tag >= 3 ? 0 : 64;
    ui::View::animate(0.3, [v = view(), f] { v->setFrame(f); });
}
