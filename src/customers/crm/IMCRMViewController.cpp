/*
 * Runs a two-segment screen, address book contacts and stored cards, on one table, with selIndex
 * deciding which list the table methods read. On appearing it either starts the asynchronous
 * address book read or re-enters the current segment through segmentCtrSelectIndex, which swaps
 * the bars, the table and the empty views. A search sets the flag of its segment, and the row
 * methods then read results from data_ instead of the full lists. Taps in rows come back as row
 * numbers or phone numbers and lead to dialling, messaging or pushed screens.
 */
#include "customers/crm/IMCRMViewController.h"

#include "customers/CustomerTexts.h"
#include "net/phone/IMUtilityPhone.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "customers/card/IMCRMAddPeopleViewController.h"
#include "customers/contacts/IMContactList.h"
#include "customers/crm/IMCRMEmptyView.h"
#include "customers/crm/IMSearchBlackView.h"
#include "customers/messages/IMUserMsgMgrObject.h"
#include "customers/people/IMPeopleListViewController.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {

double screenWidth() { return ui::Screen::main().size().width; }
double screenHeight() { return ui::Screen::main().size().height; }

}  // namespace

// The screen has to live in a shared_ptr, because self() relies on shared_from_this, which throws
// bad_weak_ptr without such an owner.
std::shared_ptr<IMCRMViewController> IMCRMViewController::init() {
    auto screen = std::make_shared<IMCRMViewController>();
    screen->setTitle(text("crm_title"));
    return screen;
}

IMCRMViewController::~IMCRMViewController() = default;

std::shared_ptr<IMCRMViewController> IMCRMViewController::self() {
    return std::static_pointer_cast<IMCRMViewController>(shared_from_this());
}

// The area below the search bar, in coordinates whose zero is taken to lie under the navigation
// bar: its 64 points reduce the height but don't shift the origin. On a 667 point high screen the
// height is 667 - 64 - 48 = 555, less the bar's height.
ui::Rect IMCRMViewController::listFrame() const {
    const double top = IMCRMCustomerView::kHeight;
    return ui::Rect(0, top, screenWidth(), screenHeight() - kNavigationHeight - top - kBottomSpace);
}

// ---- building

void IMCRMViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto left = makeAboveView();
    auto right = makeAboveView();
    right->setHidden(true);
    // The members are weak, so the bars live through the view they were added to. Both have the
    // same frame, and segmentCtrSelectIndex shows one and hides the other.
    leftAboveView = left;
    rightAboveView = right;
    initSegmentView();
}

std::shared_ptr<IMCRMCustomerView> IMCRMViewController::makeAboveView() {
    auto bar = ui::make<IMCRMCustomerView>(ui::Rect(0, 0, screenWidth(), IMCRMCustomerView::kHeight));
    bar->delegate = std::static_pointer_cast<CrmAboveViewPro>(self());
    bar->fieldDelegate = std::static_pointer_cast<ui::TextFieldDelegate>(self());
    view()->addSubview(bar);
    return bar;
}

void IMCRMViewController::initSegmentView() {
    auto control = IMSegmentController::initWithFrameSegmentTitle(ui::Rect(0, 0, 180, 30),
                                                                  {text("contract_list"), text("client_card")});
    // The starting index is set while there is no delegate yet, so it can't call back into
    // segmentCtrSelectIndex during setup.
    control->setSelectedSegmentIndex(0);
    control->delegate = std::static_pointer_cast<segmentCtrSelect>(self());
    navigationItem().setTitleView(control);
    segCtr = control;
}

void IMCRMViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    auto& center = fd::NotificationCenter::defaultCenter();
    std::weak_ptr<IMCRMViewController> weak = self();
    // Drops the tokens of an earlier appearance first, so that showing the screen again doesn't
    // leave two sets of observers, each building an overlay.
    keyboardObservers_.clear();
    keyboardObservers_.push_back(center.observe(ui::Keyboard::kWillShowNotification, nullptr,
                                                [weak](const fd::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n.userInfo);
    }));
    keyboardObservers_.push_back(center.observe(ui::Keyboard::kWillHideNotification, nullptr,
                                                [weak](const fd::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    }));
    removeClientEmptyView();
    // With false this closes the keyboard and the overlay but leaves the search flag set, so
    // coming back from a pushed screen doesn't end a search.
    cancelSearchViewFromCancelBtn(false);
    // After a failed read the contact array is still empty, so the next appearance on this segment
    // tries the address book again.
    if (selIndex == 0 && data_.contractArray().empty()) {
        obtainPeopleContractList();
    } else if (selIndex == 0) {
        // Cards may have been added on a pushed screen, so they are reloaded before
        // segmentCtrSelectIndex(0) recomputes the marks through checkExist. The cards segment
        // needs no such call, as selecting it reloads them itself.
        testClientCardListIsEmpty();
        segmentCtrSelectIndex(0);
    } else {
        segmentCtrSelectIndex(1);
    }
}

void IMCRMViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    // Without observers, a keyboard opened on another screen can't put the search overlay on this
    // one.
    keyboardObservers_.clear();
}

// ---- address book and cards

void IMCRMViewController::obtainPeopleContractList() {
    // reading_ stops a second read from starting while one is under way, for instance when the
    // screen reappears before the first has answered.
    if (!data_.contractArray().empty() || reading_) return;
    reading_ = true;
    IMUIUtility::showLoading(kLoadingText);
    std::weak_ptr<IMCRMViewController> weak = self();
    IMContactList::readAddressBookAsync([weak](std::optional<IMContactBook> contacts) {
        // Comes before the check on the screen, so the loading indicator also goes away when the
        // screen has been destroyed meanwhile.
        IMUIUtility::hideLoading();
        auto screen = weak.lock();
        if (!screen) return;
        // Cleared ahead of the later returns; otherwise a failed read would block further
        // attempts.
        screen->reading_ = false;
        if (!contacts) {
            // The failure is remembered even if the cards segment is showing.
            // segmentCtrSelectIndex(0) reads isEmptyView later and puts up the empty view then.
            screen->isEmptyView = true;
            if (screen->selIndex == 0) screen->createEmptyView();
            return;
        }
        screen->data_.setContacts(std::move(*contacts));
        screen->isEmptyView = false;
        // The marks need both contacts and cards, so the cards are loaded here, before checkExist.
        screen->testClientCardListIsEmpty();
        // If the user has moved to the cards segment, the contacts are just kept. Switching back
        // builds the table and the marks.
        if (screen->selIndex != 0) return;
        screen->removeEmptyView();
        screen->initMainView();
        screen->checkExist();
    });
}

void IMCRMViewController::createEmptyView() {
    isEmptyView = true;
    // The table is owned by its superview and mainTab is weak, so taking it out normally releases
    // it, and initMainView has to build a new one later.
    if (auto table = mainTab.lock()) table->removeFromSuperview();
    removeEmptyView();
    contractEmptyView = ui::make<IMCRMEmptyView>(listFrame());
    view()->addSubview(contractEmptyView);
}

void IMCRMViewController::removeEmptyView() {
    if (contractEmptyView) contractEmptyView->removeFromSuperview();
    contractEmptyView.reset();
}

void IMCRMViewController::initMainView() {
    // Makes repeated calls harmless: while the table lives it is kept, and callers use reloadList
    // to refresh its rows.
    if (mainTab.lock()) return;
    auto table = ui::make<ui::TableView>(listFrame(), ui::TableViewStyle::Plain);
    TableViewAdditions::clearandAlignmentSeparate(*table);
    table->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self());
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    view()->addSubview(table);
    mainTab = table;
}

bool IMCRMViewController::testClientCardListIsEmpty() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->customerProxy) {
        // Without a database the old cards are dropped as well, so the list agrees with the
        // "empty" answer returned here.
        data_.setCards({});
        return true;
    }
    return data_.loadCards(*db->customerProxy);
}

// Works on the contacts and cards already in data_, so load both first. The reload is needed
// because a mark changes a row's height as well as its content.
void IMCRMViewController::checkExist() {
    data_.checkExist();
    reloadList();
}

void IMCRMViewController::initClientEmptyView() {
    if (auto table = mainTab.lock()) table->removeFromSuperview();
    removeClientEmptyView();
    const ui::Rect frame = listFrame();
    auto empty = ui::make<ui::View>(frame);
    empty->setBackgroundColor(ui::Color::whiteColor());
    empty->setAlpha(0.8);

    auto title = ui::make<ui::Label>(ui::Rect(0, 50, frame.width(), 30));
    title->setText("您还未保存过客户名片");
    title->setFont(ui::Font::systemFont(20));
    title->setTextAlignment(ui::TextAlignment::Center);
    empty->addSubview(title);

    const std::string detailText = "从通讯录导入名片建立属于你自己的客户管理系统更方便的维护、跟进客户.";
    auto detail = ui::make<ui::Label>(ui::Rect(20, 100, frame.width() - 40, 40));
    detail->setText(detailText);
    detail->setFont(FontAdditions::imSmallLevelOneFont());
    detail->setTextColor(ui::Color::rgba(157.0 / 255, 150.0 / 255, 147.0 / 255));
    detail->setTextAlignment(ui::TextAlignment::Center);
    detail->setNumberOfLines(0);
    // The label wraps without a line limit, so its real height is measured at the final width,
    // with 1000 as a generous ceiling, and replaces the provisional 40.
    ui::Size fits = detail->sizeThatFits({frame.width() - 40, 1000});
    detail->setFrame(ui::Rect(20, 100, frame.width() - 40, fits.height));
    empty->addSubview(detail);

    auto button = ButtonAdditions::imButtonWithYellowColor();
    button->setFrame(ui::Rect(40, 160, frame.width() - 80, 40));
    button->setTitle("开始导入");
    button->titleLabel().setFont(ui::Font::systemFont(18));
    // The screen owns this view, which owns the button and its handler. A strong capture would
    // close that ring and keep the screen alive.
    std::weak_ptr<IMCRMViewController> weak = self();
    button->addTarget(button.get(), [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->importUserFromContractList();
    }, ui::TouchUpInside);
    empty->addSubview(button);

    clientEmptyView = empty;
    view()->addSubview(empty);
}

void IMCRMViewController::removeClientEmptyView() {
    if (clientEmptyView) clientEmptyView->removeFromSuperview();
    clientEmptyView.reset();
}

// Does nothing while an empty view has replaced the table.
void IMCRMViewController::reloadList() {
    if (auto table = mainTab.lock()) table->reloadData();
}

// ---- segments

void IMCRMViewController::segmentCtrSelectIndex(int index) {
    view()->endEditing(true);
    auto left = leftAboveView.lock();
    auto right = rightAboveView.lock();
    if (index == 1) {
        // The search being left is cancelled before selIndex changes, because
        // cancelSearchViewFromCancelBtn picks the flag to clear by the segment selIndex names at
        // that moment.
        if (left && left->bIsShowSearch) left->cancelClick(nullptr);
        if (left) left->setHidden(true);
        if (right) right->setHidden(false);
        selIndex = 1;
        removeEmptyView();
        // Rereads the cards on each selection, then chooses between the import prompt and the
        // table.
        if (testClientCardListIsEmpty()) {
            initClientEmptyView();
        } else {
            initMainView();
            removeClientEmptyView();
            reloadList();
        }
        return;
    }
    if (right && right->bIsShowSearch) right->cancelClick(nullptr);
    if (left) left->setHidden(false);
    if (right) right->setHidden(true);
    selIndex = 0;
    removeClientEmptyView();
    // isEmptyView holds the outcome of the last address book read, so the choice is made without
    // reading again.
    if (isEmptyView) {
        createEmptyView();
    } else {
        removeEmptyView();
        initMainView();
        checkExist();
    }
}

// ---- search

void IMCRMViewController::doSearch(const std::string& keyword) {
    // From here on the row methods read the result lists. The old results are cleared and the
    // table reloaded before searching, so rows and data agree while the new search runs.
    const unsigned segment = selIndex;
    (segment == 0 ? inLeftSearchStyle : inRightSearchStyle) = true;
    data_.clearSearch(segment);
    reloadList();
    const bool found = data_.search(segment, keyword);
    // The overlay exists just while the keyboard is up. Matches make it clear so the rows show
    // through, a blank keyword turns it black without a message, and a keyword with no match gives
    // grey with the "nothing found" label.
    if (lightGrayView) {
        if (found) {
            lightGrayView->setBlackViewColor(ui::Color::clear());
            lightGrayView->setEmptyLableHidden(true);
        } else if (IMContactList::isBlankText(keyword)) {
            lightGrayView->setBlackViewColor(ui::Color::black());
            lightGrayView->setEmptyLableHidden(true);
        } else {
            lightGrayView->setBlackViewColor(ui::Color::rgba(236.0 / 255, 236.0 / 255, 236.0 / 255));
            lightGrayView->setEmptyLableHidden(false);
        }
    }
    reloadList();
}

void IMCRMViewController::cancelSearchViewEditStyle() { cancelSearchViewFromCancelBtn(true); }

// Closes the keyboard and overlay; with fromCancel true it also ends the search of the current
// segment. Contacts need just a reload for that, while cards go through segmentCtrSelectIndex(1),
// which rereads them and may put up the import prompt instead.
void IMCRMViewController::cancelSearchViewFromCancelBtn(bool fromCancel) {
    // The check keeps a call made before the view is loaded from reaching for it.
    if (isViewLoaded()) view()->endEditing(true);
    keyboardWillHide();
    if (!fromCancel) return;
    if (selIndex == 0) {
        inLeftSearchStyle = false;
        data_.clearSearch(0);
        data_.clearSearch(1);
        reloadList();
    } else {
        inRightSearchStyle = false;
        data_.clearSearch(1);
        segmentCtrSelectIndex(1);
    }
}

void IMCRMViewController::keyboardWillShow(const fd::Value& userInfo) {
    // The notification can arrive again while the keyboard is up, so the previous overlay is
    // removed first and there is one at most.
    keyboardWillHide();
    const auto frame = ui::Keyboard::rectFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey);
    const double keyboard = frame ? frame->height() : ui::Keyboard::shared().height();
    const double top = IMCRMCustomerView::kHeight;
    // Fills the gap between search bar and keyboard. With a 568 point screen and a 216 point
    // keyboard the height is 568 - 64 - 216 = 288, less the bar's height.
    lightGrayView = ui::make<IMSearchBlackView>(
        ui::Rect(0, top, screenWidth(), screenHeight() - kNavigationHeight - top - keyboard));
    lightGrayView->viewCtr = self();
    view()->addSubview(lightGrayView);
}

void IMCRMViewController::keyboardWillHide() {
    if (lightGrayView) lightGrayView->removeFromSuperview();
    lightGrayView.reset();
}

// Scrolling closes the keyboard, and the hide notification then removes the overlay. The search
// flag stays set, so the results remain listed.
void IMCRMViewController::scrollViewDidScroll(ui::ScrollView&) { view()->endEditing(true); }

// ---- list

int IMCRMViewController::numberOfRowsInSection(ui::TableView&, int) {
    if (selIndex == 0)
        return int(inLeftSearchStyle ? data_.searchContractArr().size() : data_.contractArray().size());
    return int(inRightSearchStyle ? data_.searchArray().size() : data_.clientCardArray().size());
}

std::optional<double> IMCRMViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (selIndex != 0) return IMClientListCell::kHeight;
    // Marks are keyed by position in the full contact list. Row 2 of the results may be contact
    // 40, so a lookup by result row would hit the wrong mark; results therefore use the plain
    // height.
    if (inLeftSearchStyle) return IMContractListCell::kPlainHeight;
    return data_.contractDataexistDic().count(size_t(path.row)) ? IMContractListCell::kMarkedHeight
                                                                 : IMContractListCell::kPlainHeight;
}

std::shared_ptr<ui::TableViewCell> IMCRMViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              ui::IndexPath path) {
    const size_t row = size_t(path.row);
    if (selIndex == 0) {
        auto cell = std::dynamic_pointer_cast<IMContractListCell>(
            table.dequeueReusableCellWithIdentifier(IMContractListCell::kReuseIdentifier));
        if (!cell)
            cell = ui::make<IMContractListCell>(ui::TableViewCellStyle::Default, IMContractListCell::kReuseIdentifier);
        cell->delegate = std::static_pointer_cast<ContractCellRightBtnClickPro>(self());
        // reSetSubViewsWithDic parses rowIndex and falls back on name, so rowIndex, name and
        // phoneNum have to be set before it is called. This also overwrites what a reused cell
        // held.
        cell->rowIndex = std::to_string(row);
        if (inLeftSearchStyle) {
            const auto& found = data_.searchContractArr();
            if (row < found.size()) cell->name = found[row].name, cell->phoneNum = found[row].phone;
            // A plain row showing the match.
            cell->reSetSubViewsWithDic({}, {});
        } else {
            // Names and numbers are parallel arrays: the one bound checked here serves both, so
            // phoneNumArray must be at least as long as contractArray.
            if (row < data_.contractArray().size())
                cell->name = data_.contractArray()[row], cell->phoneNum = data_.phoneNumArray()[row];
            cell->reSetSubViewsWithDic(data_.contractDataexistDic(), data_.contractArray());
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<IMClientListCell>(
        table.dequeueReusableCellWithIdentifier(IMClientListCell::kReuseIdentifier));
    if (!cell) cell = ui::make<IMClientListCell>(ui::TableViewCellStyle::Default, IMClientListCell::kReuseIdentifier);
    cell->delegate = std::static_pointer_cast<MsgAndCall>(self());
    cell->rowIndex = int64_t(row);
    if (auto card = cardAtRow(int64_t(row))) cell->setUpSubViewsWithModel(*card);
    return cell;
}

void IMCRMViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const size_t row = size_t(path.row);
    // A tap on a contact dials it, marked or not, while a tap on a card opens its details.
    if (selIndex == 0) {
        if (inLeftSearchStyle) {
            if (row < data_.searchContractArr().size()) callPhone(data_.searchContractArr()[row].phone);
        } else if (row < data_.phoneNumArray().size()) {
            callPhone(data_.phoneNumArray()[row]);
        }
        return;
    }
    if (auto card = cardAtRow(int64_t(row))) openCardOf(card->tel.value_or(""));
}

// Gives null for a row outside the current list, for instance when a button reports a row after
// the list has shrunk. Callers test for null and do nothing.
std::shared_ptr<IMDataBaseCustomerModelObject> IMCRMViewController::cardAtRow(int64_t row) const {
    const auto& cards = inRightSearchStyle ? data_.searchArray() : data_.clientCardArray();
    if (row < 0 || size_t(row) >= cards.size()) return nullptr;
    return cards[size_t(row)];
}

// ---- actions

bool IMCRMViewController::callPhone(const std::string& number) {
    const std::string dialled = IMUtilityPhone::dialledNumber(number);
    if (dialled.empty()) return false;
    return fd::UrlOpener::shared().openURL("telprompt://" + dialled);
}

void IMCRMViewController::hidenBottomBarWithControllerAndHiden(const std::shared_ptr<ui::ViewController>& controller) {
    auto* navigation = navigationController();
    if (!navigation || !controller) return;
    // The flag is raised just around the push and lowered again, so it doesn't stay set on this
    // screen once the user returns.
    hidesBottomBarWhenPushed = true;
    navigation->pushViewController(controller, true);
    hidesBottomBarWhenPushed = false;
}

// Looks the card up again by phone number, so the details come from the database and not from the
// list in memory. If several cards share the number, the first one returned is opened.
void IMCRMViewController::openCardOf(const std::string& tel) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->customerProxy) return;
    auto cards = db->customerProxy->selectCustomerDataBy(tel);
    if (!cards || cards->empty()) return;
    auto card = IMCRMAddPeopleViewController::initWithMode(cards->front());
    card->setShowStateStyle(IMCRMAddPeopleViewController::Detail);
    hidenBottomBarWithControllerAndHiden(card);
}

void IMCRMViewController::addPeopleFromCellWithNamePhone(const std::string& name, const std::string& phone) {
    // This card exists in memory as a prefilled form for the Add screen; nothing is stored here.
    auto card = std::make_shared<IMDataBaseCustomerModelObject>();
    card->name = name;
    card->tel = phone;
    card->source = std::string(kFromContactSource);
    card->demand = std::string(kDefaultDemand);
    auto screen = IMCRMAddPeopleViewController::initWithMode(card);
    screen->setShowStateStyle(IMCRMAddPeopleViewController::Add);
    hidenBottomBarWithControllerAndHiden(screen);
}

// The name is ignored, since a contact may be called something else in the address book than on
// its card.
void IMCRMViewController::checkPeopleInfoWithNamePhone(const std::string&, const std::string& phone) {
    openCardOf(phone);
}

void IMCRMViewController::callRequire(int64_t row) {
    if (auto card = cardAtRow(row)) callPhone(card->tel.value_or(""));
}

void IMCRMViewController::sendMsg(int64_t row) {
    auto card = cardAtRow(row);
    if (!card) return;
    // Held in a member so that the object outlives this call; the next message replaces it.
    sendMsgObj = std::make_shared<IMUserMsgMgrObject>();
    sendMsgObj->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(
        self(), {card->tel.value_or("")}, false);
}

void IMCRMViewController::addPeople() {
    auto screen = IMCRMAddPeopleViewController::init();
    screen->setShowStateStyle(IMCRMAddPeopleViewController::Add);
    hidenBottomBarWithControllerAndHiden(screen);
}

// Offers the full lists of the current segment, even during a search, and does nothing when there
// is nobody to choose from.
void IMCRMViewController::sendMsgToYourFrid() {
    std::shared_ptr<IMPeopleListViewController> list;
    if (selIndex == 0) {
        if (data_.phoneNumArray().empty() || data_.contractDic().empty()) return;
        list = IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(data_.phoneNumArray(),
                                                                                data_.contractDic());
    } else {
        if (data_.clientCardDic().empty()) return;
        list = IMPeopleListViewController::initWithPeopleListDic(data_.clientCardDic());
    }
    list->setStyle(IMPeopleListViewController::ChooseRecipients);
    hidenBottomBarWithControllerAndHiden(list);
}

void IMCRMViewController::importUserFromContractList() {
    auto list = IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(data_.phoneNumArray(),
                                                                                 data_.contractDic());
    list->setStyle(IMPeopleListViewController::Import);
    hidenBottomBarWithControllerAndHiden(list);
}
