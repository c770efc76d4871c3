/*
 * Handles what surrounds the message list of a chat: building other screens by name, the right
 * button of the navigation bar, and the work done when the chat is opened from a particular
 * source. Other screens come from registered makers, so an interview form or a customer card is
 * opened without naming its class, and nothing opens when no maker is set. The right button has
 * two forms: one opens a customer card, the other reports taps to the delegate under an enable
 * flag. The opening step acts on the partner's source and payload, then stores the contact once.
 */
#include "chat/screen/IMChatViewController.h"

#include "net/report/IMReport.h"
#include "chat/ownposts/IMUserMessageListController.h"
#include "chat/quickreply/IMFastReplyListViewController.h"
#include "chat/model/IMUIMessageBellModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "chat/support/ChatBasics.h"

#include <algorithm>
#include <map>

namespace {

std::map<std::string, IMChatViewController::ScreenMaker>& screenMakers() {
    // A static inside the function is built on first use, so a maker registered while another
    // source file's globals are being initialised still finds a constructed map.
    static std::map<std::string, IMChatViewController::ScreenMaker> makers;
    return makers;
}

}  // namespace

// Registering a name again replaces its maker. An empty maker removes the entry, so
// makeScreenNamed never finds an empty one to call.
void IMChatViewController::registerScreenClass(const std::string& name, ScreenMaker make) {
    if (make) screenMakers()[name] = std::move(make);
    else screenMakers().erase(name);
}

// Gives null for a name that has no maker, so the caller has to test the result before using it.
std::shared_ptr<IMBaseViewController> IMChatViewController::makeScreenNamed(const std::string& name) {
    auto it = screenMakers().find(name);
    return it != screenMakers().end() ? it->second() : nullptr;
}

// Returns a reference so that a caller can either install the maker or run it. It may still be
// unset, which is why clickRightButton tests it before the call.
IMChatViewController::CustomerCardMaker& IMChatViewController::customerCardMaker() {
    static CustomerCardMaker maker;
    return maker;
}

void IMChatViewController::showInterViewController() {
    auto form = makeScreenNamed(kInterviewFormName);
    if (!form) return;
    fd::Value data = fd::Value::object();
    data["username"] = contactObj->account.value_or("");
    data["userid"] = std::to_string(contactObj->uid_int64());
    // The account and id are attached before the form is presented, so they are in place by the
    // time its view appears.
    form->userData = data;
    auto navigation = ui::make<ui::NavigationController>(form);
    // The chat may itself be shown outside a navigation controller; it then presents the form
    // directly.
    if (auto* nav = navigationController()) nav->presentViewController(navigation, true);
    else presentViewController(navigation, true);
}

void IMChatViewController::initRightBtn() {
    if (rightBarHidden) return;
    // The screen holds the item through its navigation item. A strong capture in the handler would
    // close that circle and neither would be released.
    std::weak_ptr<IMChatViewController> weak = self();
    auto item = std::make_shared<ui::BarButtonItem>("", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto s = weak.lock()) s->clickRightButton();
    });
    item->image = ui::Image::named("addfriend");
    item->accessibilityLabel = fd::Bundle::main().localizedString("client_card");
    navigationItem().setRightBarButtonItem(item);
}

void IMChatViewController::clickRightButton() {
    hidesBottomBarWhenPushed = true;
    auto record = std::make_shared<IMDataBaseCustomerModelObject>();
    record->name = contactObj->account.value_or("");
    record->source = std::string("通过Ostrel建立名片");
    record->demand = std::string("求购");
    auto& make = customerCardMaker();
    if (!make) return;
    auto card = make(record, 2);
    if (auto* nav = navigationController(); nav && card) nav->pushViewController(card, true);
}

// Takes the current item off the bar for either value. Passing false only lets a later
// initRightBtn install its button again; it does not put one back by itself.
void IMChatViewController::setRightBarHidden(bool hidden) {
    rightBarHidden = hidden;
    navigationItem().setRightBarButtonItem(nullptr);
}

void IMChatViewController::initRightButtonWithImage(const std::string& title, const std::string& image) {
    std::weak_ptr<IMChatViewController> weak = self();
    auto item = std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto s = weak.lock()) s->rightBtnClickOn();
    });
    item->image = ui::Image::named(image);
    item->enabled = isRightBtnEnable;
    // Kept so that changeRightButtonClickState can change this same item later on.
    rightBtnItem = item;
    navigationItem().setRightBarButtonItem(item);
}

void IMChatViewController::rightBtnClickOn() {
    // The flag is tested here as well as on the item, so the delegate hears of no tap while the
    // button is switched off.
    if (!isRightBtnEnable) return;
    if (auto d = imChatViewControllerDelegate.lock()) d->imChatViewControllerDelegateRightBtnClick();
}

// May be called before the button exists: the flag is remembered and initRightButtonWithImage
// applies it when it builds the item.
void IMChatViewController::changeRightButtonClickState(bool enabled) {
    isRightBtnEnable = enabled;
    if (rightBtnItem) {
        rightBtnItem->enabled = enabled;
        navigationItem().setRightBarButtonItem(rightBtnItem);  // redraws the bar
    }
}

void IMChatViewController::pushFastReplyMsgList() {
    chat::report("tjob_lt_bjkjhf_click");
    hidesBottomBarWhenPushed = true;
    auto editor = ui::make<IMFastReplyListViewController>();
    editor->setEditStatus(true);
    if (auto* nav = navigationController()) nav->pushViewController(editor, true);
}

// This screen is the list's delegate, so the chosen post comes back through
// userMessageListControllerModelDiscount. The list takes its title from the tapped button.
void IMChatViewController::sendUserMsg(ui::Button& button) {
    auto list = ui::make<IMUserMessageListController>();
    list->delegate = self();
    list->setTitle(button.title(ui::StateNormal));
    presentViewController(ui::make<ui::NavigationController>(list), true);
}

void IMChatViewController::userMessageListControllerModelDiscount(IMUserMessageListController&,
                                                                  const std::shared_ptr<IMUserNoteModel>& post,
                                                                  const std::optional<std::string>& discount) {
    // A null post is dropped here, so neither the post lookup nor the footprint check runs for it.
    if (post) userMessageListControllerModelDiscount(post->postid, discount);
}

void IMChatViewController::userMessageListControllerModelDiscount(int64_t postid,
                                                                  const std::optional<std::string>& discount) {
    getPostInfoFromDiscount(std::to_string(postid), "1", discount);
    checkLastFootMark();
}

// Runs the one-off actions tied to where the chat was opened from. The contact is filled in first,
// some cases add a subtitle, and the single write at the end stores it, so a case must break
// rather than return. A partner id of zero or less stops everything, the contact write included.
void IMChatViewController::initChatInputSource() {
    if (contactObj->uid_int64() <= 0) return;
    const std::string uid = std::to_string(contactObj->uid_int64());
    IMDataBaseContactObject contact;
    contact.uid = uid;
    contact.account = contactObj->account;
    contact.time_contacts = fd::clock().now();
    parseFootMark();
    auto db = IMPrivateDatabaseManageObject::create();
    // Tells whether the log with this partner already holds the post, so reopening the chat does
    // not send it twice. A missing table or an empty answer counts as not held, and the post then
    // goes out.
    auto carriesPost = [&](const std::string& postid) {
        auto ids = db->msgLogProxy ? db->msgLogProxy->msgPostIDArr(uid) : std::nullopt;
        return ids && std::find(ids->begin(), ids->end(), postid) != ids->end();
    };
    // The payload type must match the source exactly. The pointer form of any_cast gives null on a
    // mismatch instead of throwing, so a wrong or absent payload just skips that case's work.
    const std::any& data = contactObj->dataObj;
    switch (contactObj->source) {
    case 1:
        if (auto* appoint = std::any_cast<IMChatInputDataAppointModel>(&data)) {
            std::string post = appoint->infoID.value_or("");
            if (!carriesPost(post)) sendMsgWithContentPostid(appoint->content.value_or(""), post);
        }
        break;
    case 2:
        if (auto* post = std::any_cast<std::string>(&data))
            if (!carriesPost(*post)) getPostInfoFrom(*post, "4");
        break;
    case 4:
        if (auto* subtitle = std::any_cast<std::string>(&data)) contact.subTitle = *subtitle;
        break;
    case 5:
        // Set whether or not the payload matches, because changeInputViewAndTableFrame subtracts
        // this height from the message table.
        tipsHeight = 40;
        showTipsViewUserRec(false, true);
        if (auto* rec = std::any_cast<IMChatInputDataObjUserRec>(&data)) recMsgWithXmlContent(rec->msgxml, rec->time);
        break;
    case 6:
        if (auto* rec = std::any_cast<IMChatInputDataObjAutoRec>(&data)) {
            IMDBMsgLogObject row;
            row.uid = uid;
            row.content = IMUIMessageBellModel::createBellAutoRecMsgXmlString(rec->autoRecTitle, rec->autoRecTime,
                                                                             rec->autoRecCateID);
            row.isrecrived = true;
            // Marked local because the row is made on the device; the history requests leave local
            // rows out of the keys they send.
            row.islocalmsg = true;
            row.msg_timestamp = static_cast<int32_t>(fd::clock().now());
            if (db->msgLogProxy) db->msgLogProxy->addMsgLog(row);
            if (rec->recPostID && !rec->recPostID->empty())
                getPostInfoFromDiscount(*rec->recPostID, "3", rec->discount);
        }
        break;
    case 7:
        // These texts are added only on a first chat with the partner. The type test comes first,
        // so the proxy is asked only when there is a payload.
        if (auto* grab = std::any_cast<IMChatInputDataObjGrab>(&data); grab && msgProxy->isFistChatWithUid(uid)) {
            const std::string account = contactObj->account.value_or("");
            // The name text goes in before the info text, and an unset or empty one is skipped.
            for (const auto* text : {&grab->grabNameMsg, &grab->grabInfoMsg})
                if (*text && !(*text)->empty())
                    recMsgWithXmlContent(IMUIMessageModel::createTextMsgXmlAccount(**text, account));
            if (grab->applyposition && !grab->applyposition->empty()) contact.subTitle = grab->applyposition;
        }
        break;
    case 8:
        FD_LOG("source 8");
        break;
    default:
        break;
    }
    // Reached for every source, including those without a case of their own, so opening a chat
    // also refreshes its contact time.
    if (db->contactsProxy) db->contactsProxy->addContactUser(contact);
}
