/*
 * Opens the conversation, feeds its two tables and leaves it again. viewDidLoad checks the partner
 * id, then creates the message proxy, the observers, the views and the input bar in that order,
 * since the later steps use what the earlier ones made. Messages reach the screen through
 * allMessagesFrame, which the message table reads by index, while the table inside chatToolView
 * reads fastReplyArr. The callbacks registered here hold the screen weakly and do nothing once it
 * is gone. A screen opened without a valid partner sets invalid_ and stays without those parts.
 */
#include "chat/screen/IMChatViewController.h"

#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/quickreply/FastReplyStore.h"
#include "chat/voice/ChatVoiceRecording.h"
#include "connection/chat/ChatSendOutcome.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/push/IMOfflineMsgProxy.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "chat/support/ChatBasics.h"

// The function-local static is built on the first call and outlives any one screen, so the mode
// backAction writes is there for restoreInputMode of the next one. It is held in memory and starts
// empty with the process.
std::map<std::string, std::string>& IMChatViewController::inputModeMemory() {
    static std::map<std::string, std::string> memory;
    return memory;
}

IMChatViewController::~IMChatViewController() {
    FD_LOG("dealloc %s", typeName().c_str());
}

// Works only while a shared_ptr owns the screen, so neither a constructor nor the destructor may
// call it.
std::shared_ptr<IMChatViewController> IMChatViewController::self() {
    return std::static_pointer_cast<IMChatViewController>(shared_from_this());
}

void IMChatViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    IMReport::shareIntance().logWithDictionary("tjob_lt_jinru", fd::Value());
    initRightBtn();
    // Without a contact or with an id below 1 nothing after this block runs: msgProxy and the
    // views built below are not created here. Methods that can still be called on such a screen
    // test invalid_ or the pointer first, as viewWillAppear and backAction do.
    if (!contactObj || contactObj->uid_int64() < 1) {
        invalid_ = true;
        setTitle("param error");
        return;
    }
    const std::string uid = std::to_string(contactObj->uid_int64());
    tipsHeight = 0;
    bHasMore = false;
    bFirstGetRemoteMsg = true;
    nNewMsgCount = 0;
    msgProxy = IMMsgProxy::create();
    msgProxy->delegate = self();

    auto db = chat::userDb();
    if (db->contactsProxy) contactModel = db->contactsProxy->selectContactWith(uid);
    // A partner without a stored contact gets an empty object, so contactModel is set from here
    // on.
    if (!contactModel) contactModel = std::make_shared<IMDataBaseContactObject>();
    // Also true when the message log is unavailable. It decides below between opening the quick
    // replies and restoring the remembered input mode.
    firstContact = !(db->msgLogProxy && db->msgLogProxy->hasSendMsgWithUid(uid));

    buildTitleView();
    std::weak_ptr<IMChatViewController> weak = self();
    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe(kNotificationNewOfflineMsg, nullptr, [weak](const fd::Notification&) {
        if (auto s = weak.lock()) s->offlinNotifyReceiveMsg();
    }));
    // The cast is unchecked: whoever posts this notification must pass an IMDBMsgLogObject as its
    // object. The status observer below relies in the same way on an IMSelectUserInfoRespModel. A
    // null object is ignored in both.
    observers_.push_back(center.observe(kIMNotifyUserMsgDidReceived, nullptr, [weak](const fd::Notification& n) {
        auto s = weak.lock();
        if (s && n.object) s->notifyReceiveMsg(*static_cast<const IMDBMsgLogObject*>(n.object));
    }));
    observers_.push_back(center.observe(kIMNotifyUserQueryStatusRet, nullptr, [weak](const fd::Notification& n) {
        auto s = weak.lock();
        if (s && n.object) s->notifyUserStatusWillChange(*static_cast<const IMSelectUserInfoRespModel*>(n.object));
    }));
    observers_.push_back(
        center.observe(ChatSendOutcome::kChangedNotification, nullptr, [weak](const fd::Notification& n) {
            if (auto s = weak.lock()) s->sendOutcomeChanged(n.userInfo);
        }));
    IMNotifyProxy::sharedInstance().queryOtherUserStatus(contactObj->uid_int64());

    buildTipLabel();
    // The table has to exist before buildNewMsgButton, which places the button by the table's
    // frame. Likewise initChatToolView must come before the input mode is chosen, because both
    // branches work on the input bar.
    buildTable();
    buildNewMsgButton();
    initChatInputSource();
    prepareLoadMsgArr();
    initChatToolView();
    if (firstContact) {
        chatToolView->btnFastMsg->setSelected(false);
        fastReplyMsgAction();
    } else {
        restoreInputMode();
    }
    std::weak_ptr<ui::View> host = view();
    voiceRecod = ChatVoiceRecording::create(host, uid, contactObj->account.value_or(""));
    voiceRecod->messageAdded = [weak](const std::shared_ptr<IMUIMessageModel>& m) {
        if (auto s = weak.lock()) s->voiceMessageAdded(m);
    };
    msgProxy->becomeCurrent();  // the recorder's own proxy must not take the chat replies
    if (db->msgLogProxy) db->msgLogProxy->updateMsgReaded(1, uid);
    chatToolView->funPictureAction([weak](ui::Button&) {
        if (auto s = weak.lock()) s->openAlbum();
    });
    chatToolView->funInterViewAction([weak](ui::Button&) {
        if (auto s = weak.lock()) s->showInterViewController();
    });
    chatToolView->btnEditFastMsg->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->pushFastReplyMsgList(); }, ui::TouchUpInside);
    observers_.push_back(fd::NotificationCenter::defaultCenter().observe(
        kInterviewNotification, nullptr, [weak](const fd::Notification& n) {
            if (auto s = weak.lock()) s->sendInterviewMessage(n.userInfo);
        }));
    chatToolView->btnFastMsg->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->fastReplyMsgAction(); }, ui::TouchUpInside);
    // Runs after initChatToolView so that the loaded replies also reach the quick-reply table
    // through its reload.
    initDataBase();
    // The upload proxy is shared by the process and holds the delegate assigned last, so the
    // screen loaded last takes the upload callbacks.
    IMChatUploadImgProxy::sharedInstance().delegate = self();
}

void IMChatViewController::buildTitleView() {
    const std::string account = contactObj->account.value_or("");
    ui::Font font = FontAdditions::imNormalFont();
    // The name is measured but held to 180 points, and the label cuts a longer one at its tail. A
    // name 250 wide gives a label of 180, a title view of 195 and the status icon at x 185.
    double width = std::min(180.0, StringSizeAdditions::imSizeWithFont(account, font).width);
    auto titleView = ui::make<ui::View>(ui::Rect(0, 0, width + 15, 44));
    auto label = ui::make<ui::Label>(ui::Rect(0, 12, width, 20));
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    label->setText(account);
    titleView->addSubview(label);
    onlineImageView = ui::make<ui::ImageView>(ui::Rect(width + 5, 16, 12, 12));
    // One image view carries both states: the normal image is the offline one and the highlighted
    // image the online one, so switching the highlight is enough to change the status.
    onlineImageView->setImage(ui::Image::named("userOffline"));
    onlineImageView->setHighlightedImage(ui::Image::named("userOnLine"));
    titleView->addSubview(onlineImageView);
    navigationItem().setTitleView(titleView);
}

// The label joins the view before the table, which starts at the same origin, so in subview order
// it lies behind the table.
void IMChatViewController::buildTipLabel() {
    double W = ui::Screen::main().bounds().size.width;
    userRecTipLab = ui::make<ui::Label>(ui::Rect(0, 0, W, 40));
    userRecTipLab->setBackgroundColor(ui::Color::rgba(230 / 255.0, 245 / 255.0, 250 / 255.0));
    userRecTipLab->setNumberOfLines(2);
    userRecTipLab->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    userRecTipLab->setTextAlignment(ui::TextAlignment::Center);
    userRecTipLab->setFont(FontAdditions::imSmallFont());
    userRecTipLab->setTextColor(ui::Color::gray());
    userRecTipLab->setText(chat::text("chat_tip_userrec"));
    view()->addSubview(userRecTipLab);
}

void IMChatViewController::buildTable() {
    double W = ui::Screen::main().bounds().size.width;
    // The table leaves room for the bars and 44 points more at the bottom. With a screen height of
    // 568 and a barHeight() of 64 it is 460 high.
    mTableView = ui::make<ui::TableView>(ui::Rect(0, 0, W, screenHeight() - barHeight() - 44),
                                         ui::TableViewStyle::Plain);
    mTableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    mTableView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    auto s = self();
    mTableView->dataSource = s;
    mTableView->setDelegate(s);
    view()->addSubview(mTableView);
}

void IMChatViewController::buildNewMsgButton() {
    double W = ui::Screen::main().bounds().size.width;
    // Sizes scale from a screen 320 wide: there the button is 28 by 25 with a 13 point font, and
    // at a width of 640 it is 56 by 50 with 26. It sits 10 points in from the right edge and from
    // the table's bottom, and stays hidden until there is something to announce.
    double w = W * 28 / 320, h = W * 25 / 320;
    newMsgBtn = ui::Button::withType(ui::ButtonType::Custom);
    newMsgBtn->setFrame(ui::Rect(W - w - 10, mTableView->frame().size.height - h - 10, w, h));
    newMsgBtn->setBackgroundImage(ui::Image::named("chat_newmsg_btn"));
    newMsgBtn->titleLabel().setFont(ui::Font::systemFont(W * 13 / 320));
    newMsgBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    newMsgBtn->setHidden(true);
    std::weak_ptr<IMChatViewController> weak = self();
    newMsgBtn->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->newMsgBtnClicked(); }, ui::TouchUpInside);
    view()->addSubview(newMsgBtn);
}

void IMChatViewController::restoreInputMode() {
    // Keyed like backAction: by the decimal form of the id, whatever text the opener gave.
    auto it = inputModeMemory().find(std::to_string(contactObj->uid_int64()));
    // A partner with no remembered mode keeps the bar as initChatToolView left it. kInputNormal
    // has the same effect, as it matches neither branch below.
    if (it == inputModeMemory().end()) return;
    if (it->second == kInputText) {
        keyboardOnAppear_ = true;
    } else if (it->second == kInputVoice) {
        recordSwitch();
    }
}

// Keyboard notices are observed from here, for each appearance anew, and not from viewDidLoad with
// the other observers.
void IMChatViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    if (invalid_) return;
    std::weak_ptr<IMChatViewController> weak = self();
    keyboardToken_ = fd::NotificationCenter::defaultCenter().observe(
        ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification& n) {
            if (auto s = weak.lock()) s->keyBoardWillShow(n.userInfo);
        });
}

void IMChatViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    if (!keyboardOnAppear_) return;
    // Cleared before the field takes focus, so coming back from a pushed screen does not raise the
    // keyboard again. restoreInputMode sets the flag after the input bar exists, which is why
    // chatToolView is used unchecked.
    keyboardOnAppear_ = false;
    chatToolView->messageText->becomeFirstResponder();
}

void IMChatViewController::viewDidDisappear(bool animated) {
    IMBaseViewController::viewDidDisappear(animated);
    // Replaces the token taken in viewWillAppear; the next appearance stores a new one.
    keyboardToken_ = fd::ObserverToken();
}

void IMChatViewController::backAction() {
    // Only a conversation that lists no message remembers its input mode and loses its contact
    // row. With one message or more the contact stays and an earlier remembered mode is left as it
    // was. A focused text field counts before a selected record button.
    if (!invalid_ && allMessagesFrame.empty() && contactObj && contactObj->uid_int64() > 0) {
        std::string mode = kInputNormal;
        if (chatToolView && chatToolView->messageText->isFirstResponder()) mode = kInputText;
        else if (chatToolView && chatToolView->recordBtnLeft->isSelected()) mode = kInputVoice;
        const std::string uid = std::to_string(contactObj->uid_int64());
        inputModeMemory()[uid] = mode;
        auto db = chat::userDb();
        if (db->contactsProxy) db->contactsProxy->deleteContactWith(uid);
    }
    // The delegate hears of the return before the base class acts on it, for an invalid screen
    // too.
    if (auto d = imChatViewControllerDelegate.lock()) d->imChatViewControllerDelegateBackBtnClick();
    IMBaseViewController::backAction();
}

void IMChatViewController::addMsgToMsgFrame(const IMDBMsgLogObject& row) {
    addUIMsgToMsgFrame(IMUIMessageModel::createFromDBMsgObj(row));
}

// Appends one entry at the end and leaves reloading the table to the caller. The time is compared
// as text with the last entry only: messages at "10:05", "10:05" and "10:06" show it, hide it and
// show it. The message must not be null.
void IMChatViewController::addUIMsgToMsgFrame(const std::shared_ptr<IMUIMessageModel>& message) {
    auto entry = std::make_shared<IMUIMessageFrameModel>();
    bool sameTime = !allMessagesFrame.empty() && allMessagesFrame.back()->message() &&
                    allMessagesFrame.back()->message()->time == message->time;
    entry->setShowTime(!sameTime);
    FD_LOG("msg.time = %s", message->time.c_str());
    entry->setMessage(message);
    allMessagesFrame.push_back(entry);
}

std::shared_ptr<IMDBTFastReplyProxy> IMChatViewController::fastRepProxy() {
    // Fetched on first use and then kept; a null result is not remembered as final, so the next
    // call asks again.
    if (!fastRepProxy_) fastRepProxy_ = chat::userDb()->fastReplyProxy;
    return fastRepProxy_;
}

void IMChatViewController::initDataBase() {
    auto proxy = fastRepProxy();
    if (!proxy) return;
    // Defaults are written before the read, so a user without replies already gets them in
    // fastReplyArr.
    FastReplyStore::fillDefaultsIfEmpty(*proxy);
    fastReplyArr = FastReplyStore::shownReplies(*proxy);
    if (chatToolView) chatToolView->tableView->reloadData();
}

int IMChatViewController::numberOfRowsInSection(ui::TableView& table, int) {
    // One object serves both tables and tells them apart by address. The null test matters because
    // the message table is created before chatToolView.
    if (chatToolView && &table == chatToolView->tableView.get()) return static_cast<int>(fastReplyArr.size());
    return static_cast<int>(allMessagesFrame.size());
}

std::optional<double> IMChatViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (chatToolView && &table == chatToolView->tableView.get()) return 44.0;
    // A row outside the list makes at() throw instead of reading past the end, so the table must
    // be reloaded whenever allMessagesFrame changes.
    return allMessagesFrame.at(static_cast<size_t>(path.row))->cellHeight();
}

std::shared_ptr<ui::TableViewCell> IMChatViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    if (chatToolView && &table == chatToolView->tableView.get()) {
        auto cell = table.dequeueReusableCellWithIdentifier("identifier");
        if (!cell) {
            cell = ui::make<IMFastReplyTooCell>("identifier");
            cell->setBackgroundColor(ui::Color::clear());
        }
        cell->textLabel().setText(fastReplyArr.at(static_cast<size_t>(path.row))->contentText.value_or(""));
        cell->textLabel().setFont(ui::Font::systemFont(17));
        return cell;
    }
    const auto& entry = allMessagesFrame.at(static_cast<size_t>(path.row));
    const auto& message = entry->message();
    std::string identifier = "chatViewCell";
    auto bell = std::dynamic_pointer_cast<IMUIMessageBellModel>(message->exContent);
    // These cards get an identifier with their row number, such as "FooterCell7" for row 7, so
    // their cells are reused for that row alone. Other messages share "chatViewCell".
    if (message->contentType == 8 && bell && bell->type.value_or("") == "20") {
        identifier = "FooterCell" + std::to_string(path.row);
    } else if (message->contentType == 9) {
        identifier = "CustomCell" + std::to_string(path.row);
    }
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = IMChatViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, identifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->delegate = self();
    }
    // A reused cell still carries its former message, so it is reset before the new one is set.
    cell->resetParam();
    cell->setMessageFrame(entry);
    return cell;
}

void IMChatViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (chatToolView && &table == chatToolView->tableView.get()) {
        table.deselectRowAtIndexPath(path, true);
        if (fastReplyArr.empty() || path.row >= static_cast<int>(fastReplyArr.size())) return;
        std::string reply = fastReplyArr[static_cast<size_t>(path.row)]->contentText.value_or("");
        std::string typed = chatToolView->messageText->text();
        // The reply is added behind whatever is typed: "Hi, " and "is it open?" go out as "Hi, is
        // it open?". Only when that row could be stored is an open footprint answered too.
        if (sendMsgWithContent(typed.empty() ? reply : typed + reply)) checkLastFootMark();
        return;
    }
    hideKeyBoard();
}
