/*
 * Shows people as a list with tick boxes and acts on the ticked ones from a bottom bar. A factory
 * fills the rows and then builds choice_ from them, and viewDidLoad sets up the bar for the style.
 * Taps on a box or a row both end in toggleRow, which updates choice_, the box and the bar button.
 * Drawing ticks and importing read choice_, while sending reads the numbers in
 * peopleSelectListDic. Row numbers index peopleListArray and choice_ alike, so the rows must not
 * change after buildRows.
 */
#include "customers/people/IMPeopleListViewController.h"

#include "customers/CustomerTexts.h"
#include "base/screen/ColorAdditions.h"
#include "customers/messages/IMUserMsgMgrObject.h"
#include "customers/people/IMIconBtnView.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/badge/IMBadgeView.h"

namespace {

constexpr const char* kSelectAllTitle = "全选";
constexpr const char* kUnselectAllTitle = "取消全选";

}  // namespace

std::shared_ptr<IMPeopleListViewController> IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(
    const std::vector<std::string>& phones, const std::unordered_map<std::string, std::string>& names) {
    auto list = std::make_shared<IMPeopleListViewController>();
    list->peoplePhoneNumArray = phones;
    list->peopleListDic = names;
    // A number without a name still gets a row with an empty name, and a repeated number gets one
    // row per occurrence.
    for (const auto& phone : phones) {
        auto it = names.find(phone);
        list->peopleListArray.push_back({it == names.end() ? std::string() : it->second, phone});
    }
    list->buildRows();
    return list;
}

std::shared_ptr<IMPeopleListViewController> IMPeopleListViewController::initWithPeopleListDic(
    const std::unordered_map<std::string, std::string>& names) {
    auto list = std::make_shared<IMPeopleListViewController>();
    list->peopleListDic = names;
    // An unordered_map has no fixed order, so the rows can come in any order.
    for (const auto& [phone, name] : names) list->peopleListArray.push_back({name, phone});
    list->buildRows();
    return list;
}

IMPeopleListViewController::~IMPeopleListViewController() = default;

// Must run after the rows are filled; cells and taps use choice_ without a null check.
void IMPeopleListViewController::buildRows() { choice_ = std::make_unique<IMPeopleImportChoice>(peopleListArray); }

void IMPeopleListViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(style_ == Import ? "导入通讯录" : "选择联系人");
    view()->setBackgroundColor(ui::Color::whiteColor());
    const ui::Size screen = ui::Screen::main().size();
    const ui::Rect bounds(0, 0, screen.width, screen.height - 64);
    auto self = std::static_pointer_cast<IMPeopleListViewController>(shared_from_this());
    // The import buttons and the notification callback hold the screen weakly, so they neither
    // keep it alive nor touch it once it is gone.
    std::weak_ptr<IMPeopleListViewController> weak = self;

    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - kBarHeight),
                                         ui::TableViewStyle::Plain);
    table->showsVerticalScrollIndicator = false;
    table->showsHorizontalScrollIndicator = false;
    table->rowHeight = kRowHeight;
    table->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    table->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(table);
    mainTab = table;

    // The table ends where the bar begins: with bounds 600 high, it fills 0 to 552 and the bar 552
    // to 600.
    auto bar = ui::make<ui::View>(ui::Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
    bar->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto line = ui::make<ui::View>(ui::Rect(0, 0, bounds.width(), 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    bar->addSubview(line);
    view()->addSubview(bar);

    if (style_ == Import) {
        // action is a pointer to a member function, so one helper builds both buttons; each locks
        // the screen before it calls.
        auto plainButton = [&](const ui::Rect& frame, const char* title, void (IMPeopleListViewController::*action)()) {
            auto button = ui::make<ui::Button>(ui::ButtonType::Custom);
            button->setFrame(frame);
            button->setBackgroundColor(ui::Color::clear());
            button->setTitle(title, ui::StateNormal);
            button->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
            button->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateDisabled);
            button->addTarget(bar.get(), [weak, action](ui::Control&) {
                if (auto s = weak.lock()) ((*s).*action)();
            }, ui::TouchUpInside);
            bar->addSubview(button);
            return button;
        };
        auto all = plainButton(ui::Rect(10, 1.5, 100, 45), kSelectAllTitle, &IMPeopleListViewController::selectAllClick);
        all->setEnabled(!peopleListArray.empty());
        // The button is disabled below until a row is ticked or all are selected.
        auto import = plainButton(ui::Rect((bounds.width() - 60) / 2, 1.5, 60, 45), "导入",
                                  &IMPeopleListViewController::importPeople);
        import->setEnabled(false);
        selectAllBtn = all;
        importBtn = import;
    } else {
        auto send = ui::make<IMIconBtnView>();
        send->setDelegateObjectSelecterMethodRightTopBtnStyleRightIconImageNameBtnTitleStringBtnViewFrame(
            self, &IMPeopleListViewController::sendAllFromButton, 0, "", "群发短信",
            ui::Rect((bounds.width() - 130) / 2, 6.5, 130, 35));
        bar->addSubview(send);
        sendMsgbtnView = send;
    }

    // The returned token is kept in a member so that the observation lasts as long as the screen.
    observer_ = fd::NotificationCenter::defaultCenter().observe(kImportAllPeople, nullptr, [weak](const fd::Notification&) {
        if (auto s = weak.lock()) s->addAllPeople();
    });
}

std::shared_ptr<ui::TableViewCell> IMPeopleListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMPeopleListCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = ui::make<IMPeopleListCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    auto self = std::static_pointer_cast<IMPeopleListViewController>(shared_from_this());
    // A reused cell still carries another row's state, so its number, tick and name are all set
    // again.
    cell->delegate = std::shared_ptr<BtnClickPro>(self, static_cast<BtnClickPro*>(this));
    cell->rowIndex = path.row;
    const size_t row = static_cast<size_t>(path.row);
    cell->selectBtn->setSelected(choice_->isTicked(row));
    cell->nameLabel->setText(row < peopleListArray.size() ? peopleListArray[row].name : std::string());
    return cell;
}

void IMPeopleListViewController::buttonClickRowIndex(ui::Button& box, int64_t row) { toggleRow(row, box); }

void IMPeopleListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The cast gives null when the table has no list cell for the path, and the tap then changes
    // nothing.
    auto* cell = dynamic_cast<IMPeopleListCell*>(table.cellForRowAtIndexPath(path));
    if (cell) toggleRow(path.row, *cell->selectBtn);
}

// Flips one row's tick everywhere it is stored. The old state is read from the box, so the box
// must agree with choice_, as cellForRowAtIndexPath sets it. Example in the recipient style:
// ticking row 2 stores its number under key 2, and tapping it again erases that key. Keying by row
// keeps two rows with the same number apart.
void IMPeopleListViewController::toggleRow(int64_t row, ui::Button& box) {
    if (row < 0 || static_cast<size_t>(row) >= peopleListArray.size()) return;
    const bool ticked = box.isSelected();
    choice_->toggle(static_cast<size_t>(row));
    if (style_ == ChooseRecipients) {
        if (ticked)
            peopleSelectListDic.erase(row);
        else
            peopleSelectListDic[row] = peopleListArray[static_cast<size_t>(row)].phone;
    }
    box.setSelected(!ticked);
    if (style_ == ChooseRecipients)
        reSetSendMsgBtnIcon();
    else
        reSetImportBtnIcon();
}

void IMPeopleListViewController::reSetSendMsgBtnIcon() {
    if (auto send = sendMsgbtnView.lock())
        if (send->iconView) send->iconView->setSelectCount(static_cast<int64_t>(peopleSelectListDic.size()));
}

void IMPeopleListViewController::reSetImportBtnIcon() {
    if (auto import = importBtn.lock()) import->setEnabled(!choice_->peopleArr().empty());
}

void IMPeopleListViewController::selectAllClick() {
    auto all = selectAllBtn.lock();
    if (!all) return;
    // The button's title is the state: with the select title a click posts the notification that
    // leads to addAllPeople, otherwise it clears the choice directly.
    if (all->title(ui::StateNormal) == kSelectAllTitle) {
        all->setTitle(kUnselectAllTitle, ui::StateNormal);
        fd::NotificationCenter::defaultCenter().post(kImportAllPeople);
        if (auto import = importBtn.lock()) import->setEnabled(true);
        return;
    }
    all->setTitle(kSelectAllTitle, ui::StateNormal);
    if (auto import = importBtn.lock()) import->setEnabled(false);
    choice_->unselectAll();
    // Visible cells keep their old ticks until the table asks for them again.
    if (auto table = mainTab.lock()) table->reloadData();
}

void IMPeopleListViewController::addAllPeople() {
    choice_->selectAll();
    if (auto table = mainTab.lock()) table->reloadData();
}

void IMPeopleListViewController::importPeople() {
    if (choice_->peopleArr().empty()) {
        IMUIUtility::showFailedHintCompletionBlock("必须选择一个客户", nullptr);
        return;
    }
    IMPeopleImportChoice::Result result;
    // Without a database or its customer proxy nothing goes through importInto: dropChoice
    // supplies the result that the hint is made from.
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->customerProxy)
        result = choice_->importInto(*db->customerProxy);
    else
        result = choice_->dropChoice();
    std::weak_ptr<IMPeopleListViewController> weak =
        std::static_pointer_cast<IMPeopleListViewController>(shared_from_this());
    // The screen may be gone or off its navigation controller by the time the hint calls back, so
    // both are checked. A failed import goes back too.
    auto back = [weak] {
        auto s = weak.lock();
        if (s && s->navigationController()) s->navigationController()->popViewController(true);
    };
    const std::string hint = IMPeopleImportChoice::hintText(result);
    if (result.failed)
        IMUIUtility::showFailedHintCompletionBlock(hint, back);
    else
        IMUIUtility::showSucceedHintCompletionBlock(hint, back);
}

void IMPeopleListViewController::sendAll() {
    if (peopleSelectListDic.empty()) {
        IMUIUtility::showOkAlertViewTitleMesageCallback(text("contract_alert_confirm"), "",
                                                         text("contract_alert_please_choose"), nullptr);
        return;
    }
    std::vector<std::string> numbers;
    // std::map goes by ascending row, not by tick order: after ticking row 5 and then row 2, row
    // 2's number comes first.
    for (const auto& [row, phone] : peopleSelectListDic) numbers.push_back(phone);
    // Kept in a member so the object, and the composer object it stores, live on after this method
    // returns.
    sendMsgObj = std::make_shared<IMUserMsgMgrObject>();
    sendMsgObj->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(shared_from_this(), numbers,
                                                                                          true);
}

void IMPeopleListViewController::messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController&,
                                                                                 ui::MessageComposeResult) {
    // Closes the composer whatever its result was.
    dismissViewController(true);
}
