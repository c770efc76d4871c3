#include "hub/JobMsgChatManager.h"

#include "hub/chat/JobChatMgr.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "account/IMLoginProxy.h"
#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/push/IMOfflineMsgProxy.h"
#include "foundation/Clock.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

#include <cstdlib>
#include <utility>

namespace {
JobMsgRow makeRow(const std::shared_ptr<IMDataBaseContactObject>& contact,
                  const std::map<std::string, std::string>& emoticons) {
    auto row = std::make_shared<JobMsgItemModel>();
    std::string name = contact->nickname && !contact->nickname->empty()
                           ? *contact->nickname
                           : JobMsgChatManager::trimVisitorName(contact->account.value_or(""));
    IMUIMessageModel message;
    message.parseXmlContent(contact->lastMsgContent.value_or(""));
    row->userData = contact;
    row->dateType = 3;
    row->dataClassName = JobMsgChatManager::kClassName;
    row->titleText = name;
    row->unreadCount = contact->noReadedCount;
    row->time = contact->time_contacts;
    if (JobResumeModel::isUsableText(contact->subTitle)) {
        const std::string& subtitle = *contact->subTitle;
        size_t cut = subtitle.find("{;}");
        std::string position = subtitle.substr(0, cut);
        bool intention = cut != std::string::npos && std::atoll(subtitle.c_str() + cut + 3) == 1;
        row->secondText = std::string(intention ? "求职意向" : "关注职位") + "：" + position;
    }
    row->firstText = message.content;
    if (message.expressType == 1) {
        auto it = emoticons.find(message.content);
        row->firstText = "[" + (it != emoticons.end() ? it->second : std::string()) + "]";
    } else if (!JobResumeModel::isUsableText(row->firstText) && JobResumeModel::isUsableText(row->secondText)) {
        row->firstText = row->secondText;
        row->secondText = std::string();
    }
    return row;
}
}  // namespace

void JobMsgChatManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return create(); });
}

std::shared_ptr<JobMsgChatManager> JobMsgChatManager::create() {
    std::shared_ptr<JobMsgChatManager> manager(new JobMsgChatManager());
    manager->observeNotifications();
    return manager;
}

void JobMsgChatManager::observeNotifications() {
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<JobMsgChatManager>(weak.lock()); };
    observe(kNotificationSocketLoginSucceed, [self](const fd::Notification&) {
        if (auto s = self()) s->reqUserLastContactsInfo();
    });
    for (const char* name : {kIMNotifyUserMsgDidReceived, kNotificationNewOfflineMsg})
        observe(name, [self](const fd::Notification&) {
            if (auto s = self()) s->notifyReceiveMsg();
        });
}

void JobMsgChatManager::initData() {
    JobMsgBaseManager::initData();
    privateDBManager.reset();
    // A build under way may never finish now.
    ++buildGeneration_;
    building_ = buildAgain_ = false;
    nGetLastContactRetryCount = kLastContactRequests;
}

void JobMsgChatManager::viewWillAppear() {
    if (isUpdate) notifyReceiveMsg();
    isUpdate = false;
}

std::string JobMsgChatManager::trimVisitorName(const std::string& account) {
    static const std::string visitor = "访客";
    if (account.rfind(visitor, 0) != 0 || recruiting::charCount(account) < 6) return account;
    return "求职者" + recruiting::firstChars(account, 6).substr(visitor.size());
}

void JobMsgChatManager::contactDataItemArrBlock(int limit,
                                                std::function<void(bool ok, std::optional<JobMsgRows> rows)> block) {
    privateDBManager = IMPrivateDatabaseManageObject::create();
    if (!privateDBManager || !privateDBManager->contactsProxy) {
        if (block) block(false, std::nullopt);
        return;
    }
    privateDBManager->contactsProxy->checkContacts(limit, [block](bool ok, ContactRows contacts) {
        if (!block) return;
        if (!ok) return block(false, std::nullopt);
        const auto& emoticons = IMChatBaseStaticModel::shareInstance().getExpressImagesDic();
        JobMsgRows rows;
        rows.reserve(contacts.size());
        for (const auto& contact : contacts)
            if (contact) rows.push_back(makeRow(contact, emoticons));
        block(true, std::move(rows));
    });
}

void JobMsgChatManager::notifyReceiveMsg() {
    // While rows are being built, one more build follows them and sees all that came meanwhile:
    // a burst of messages builds the rows a few times, not once per message.
    if (building_) {
        buildAgain_ = true;
        return;
    }
    building_ = true;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    contactDataItemArrBlock(kRowLimit, [weak, generation = buildGeneration_](bool, std::optional<JobMsgRows> rows) {
        fd::dispatchMain([weak, generation, rows = std::move(rows)] {
            auto self = std::static_pointer_cast<JobMsgChatManager>(weak.lock());
            if (!self) return;
            self->replaceChatData(rows);
            if (generation != self->buildGeneration_) return;  // a build of before initData
            self->building_ = false;
            if (std::exchange(self->buildAgain_, false)) self->notifyReceiveMsg();
        });
    });
}

void JobMsgChatManager::replaceChatData(const std::optional<JobMsgRows>& rows) {
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, rows ? &*rows : nullptr);
}

void JobMsgChatManager::reqUserLastContactsInfo() {
    int64_t n = nGetLastContactRetryCount--;
    if (n <= 0) return;
    // The connection lives on the main thread: the delay and the send stay there.
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchMainAfter(kLastContactsDelay, [weak] {
        auto self = std::static_pointer_cast<JobMsgChatManager>(weak.lock());
        if (!self) return;
        if (!self->imMSGViewControllerProxy) {
            self->imMSGViewControllerProxy = IMMSGViewControllerProxy::create();
            self->imMSGViewControllerProxy->imMSGViewControllerProxyDelegate = self;
        }
        self->imMSGViewControllerProxy->sendUserLastContactsInfoWithPageNumPageSize(1, 100);
    });
}

void JobMsgChatManager::imMSGViewControllerProxyDelegateGetUserLastContactsInfo(const IMCUserLastContactsResp& resp) {
    IMMemMgr::sharedInstance().bSavingContactsInSubThread = true;
    int64_t me = IMMemMgr::sharedInstance().uid_64();
    double now = fd::clock().now();
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchGlobal([resp, me, now, weak] {
        LastContactsStore::store(resp, me, now);
        bool any = !resp.contactInfos.empty();
        fd::dispatchMain([weak, any] {
            IMMemMgr::sharedInstance().bSavingContactsInSubThread = false;
            auto self = std::static_pointer_cast<JobMsgChatManager>(weak.lock());
            if (!self) return;
            if (any) self->notifyReceiveMsg();
            self->nGetLastContactRetryCount = 0;
        });
    });
}

void JobMsgChatManager::clickHandler(const JobMsgRow& row) {
    JobMsgBaseManager::clickHandler(row);
    auto tab = JobMsgManager::shareMsgManager().existingViewController();
    if (!tab || !row) return;
    const auto* held = std::any_cast<std::shared_ptr<IMDataBaseContactObject>>(&row->userData);
    if (!held || !*held) return;
    const auto& contact = **held;
    if (std::atoll(contact.uid.value_or("0").c_str()) == IMMemMgr::sharedInstance().uid_64()) {
        IMUIUtility::showFailedHintCompletionBlock("聊天对象不能是自己", nullptr);
        return;
    }
    IMChatInputParamModel params;
    params.uid = contact.uid;
    params.account = contact.account;
    params.source = 4;
    if (contact.subTitle) params.dataObj = *contact.subTitle;
    if (!jobChat) jobChat = JobChatMgr::create();
    tab->hidesBottomBarWhenPushed = true;
    jobChat->showChatViewWithDataWithResume(*tab, params, nullptr);
    tab->hidesBottomBarWhenPushed = false;
    row->unreadCount = 0;
    row->showCount = false;
    JobMsgManager::shareMsgManager().updateDataWithIndex(row->indexRow, false);
    IMMemMgr::sharedInstance().noReadedCount.set(0);
    isUpdate = true;
}

void JobMsgChatManager::longPressActionWithItemData(const JobMsgRow& row) {
    JobMsgBaseManager::longPressActionWithItemData(row);
    if (!row) return;
    JobMsgRow held = row;
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "", "您确定删除这条聊天信息吗？", [held](int index, std::optional<std::string>) {
            if (index == 1) JobMsgManager::shareMsgManager().deleteDataWithIndex(held->indexRow, held);
        });
}

void JobMsgChatManager::deleteData(const JobMsgRow& row) {
    // The conversation goes with its row, as on the messaging side's list: it would come back
    // at the next rebuild otherwise.
    const auto* held = row ? std::any_cast<std::shared_ptr<IMDataBaseContactObject>>(&row->userData) : nullptr;
    if (!held || !*held || !(*held)->uid) return;
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db) return;
    if (db->contactsProxy) db->contactsProxy->deleteContactWith(*(*held)->uid);
    if (db->msgLogProxy) db->msgLogProxy->deleteLogWithUid(*(*held)->uid);
}
