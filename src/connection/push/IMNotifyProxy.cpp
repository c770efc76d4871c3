/*
 * Takes the decoded pushes and the offline fetch's messages, writes them to the logged-in user's
 * database, then posts notifications and plays sounds. Pushed chat messages go through the worker
 * and finish in a completion on the main loop, while saveMsgToDB stores at once on the calling
 * thread. Reminders need two steps: remindMsgSaveToDB parks the row in waiting_ and asks for the
 * sender's name, and queryUserInfoSuccess inserts it when the name arrives. Code that needs the
 * database or worker first calls database(), which replaces both when the user id changes.
 */
#include "connection/push/IMNotifyProxy.h"

#include "base/IMUtility.h"
#include "connection/chat/ChatBodyInfo.h"
#include "connection/chat/MessageSplitter.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyManager.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/SoundPlayer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"

#include <cstdlib>

namespace {

}  // namespace

IMNotifyProxy& IMNotifyProxy::sharedInstance() {
    static std::shared_ptr<IMNotifyProxy> instance = [] {
        std::shared_ptr<IMNotifyProxy> proxy(new IMNotifyProxy());
        // Called after construction, since shared_from_this needs an owning shared_ptr to exist
        // already.
        proxy->start();
        return proxy;
    }();
    return *instance;
}

void IMNotifyProxy::start() {
    auto& dispatcher = IMNotifyManager::sharedInstance();
    auto self = shared_from_this();
    dispatcher.delegateRemindMsg = self;
    dispatcher.delegateSystemMsg = self;
    dispatcher.delegateUserMsg = self;
    dispatcher.delegateKickoutMsg = self;
}

std::shared_ptr<IMPrivateDatabaseManageObject> IMNotifyProxy::database() {
    // One manager per logged-in user; a new login gets a new one.
    int64_t uid = IMMemMgr::sharedInstance().uid_64();
    // Checked at each call instead of on a login event, so a change of user is noticed at the next
    // use.
    if (!database_ || database_->userId() != uid) {
        // Reminders still waiting for a name belong to the user before.
        if (database_) waiting_.clear();
        database_ = IMPrivateDatabaseManageObject::create();
        // Replaced together with database_, because a worker keeps the database it was built with.
        worker_ = std::make_shared<ChatStoreWorker>(database_);
    }
    return database_;
}

std::optional<ChatStoreResult> IMNotifyProxy::notStorable(const IMMessageModel& message, int64_t self) {
    // Tested first: with no user logged in self is not a real id and must not be compared with the
    // message's ids.
    if (self <= 0) return ChatStoreResult::Dropped;
    // Only this user's own conversations are stored.
    if (message.toUid != self && message.fromUid != self) return ChatStoreResult::ForAnotherUser;
    return std::nullopt;
}

void IMNotifyProxy::announce(const ChatStoreOutcome& outcome, bool notify) {
    auto& center = fd::NotificationCenter::defaultCenter();
    // A recommendation is announced even when notify is false; the flag silences just the rows of
    // ordinary messages.
    if (outcome.recommendation) {
        center.post(kIMNotifyUserRecMsgDidReceived, outcome.recommendation.get());
        return;
    }
    if (!notify) return;
    for (const auto& row : outcome.rows) center.post(kIMNotifyUserMsgDidReceived, row.get());
}

ChatStoreResult IMNotifyProxy::msgFromUser(const IMMessageModel& message) {
    SaveResult saved = saveMsgToDB(message, true);
    // The sound is for messages received now: a duplicate, or one this user sent from another
    // device, stays silent. A recommendation fills no row, so it is silent too.
    if (saved.result == ChatStoreResult::Stored && saved.row && saved.row->isrecrived) notifyMsgLog();
    return saved.result;
}

void IMNotifyProxy::storeMsgFromUser(IMMessageModel message, std::function<void(ChatStoreResult)> done) {
    int64_t self = IMMemMgr::sharedInstance().uid_64();
    if (auto refused = notStorable(message, self)) return done(*refused);
    // Called for its effect: it makes worker_ exist and belong to the current user before the next
    // use.
    database();
    std::weak_ptr<IMNotifyProxy> weak = weak_from_this();
    // self and the time are fixed here, at arrival, and not when the worker gets to the message.
    // The completion holds the proxy weakly, so a waiting store does not keep it alive.
    worker_->store(std::move(message), self, fd::clock().now(), [weak, done = std::move(done)](ChatStoreOutcome outcome) {
        // Nothing was written in this case, so the whole store is done again here through
        // msgFromUser, which also checks the message against the user logged in by now. Without a
        // proxy or message the answer is Failed, which leaves the push unacknowledged.
        if (outcome.needsMainThread) {
            auto proxy = weak.lock();
            return done(proxy && outcome.message ? proxy->msgFromUser(*outcome.message) : ChatStoreResult::Failed);
        }
        if (auto proxy = weak.lock()) {
            proxy->announce(outcome, true);
            if (outcome.result == ChatStoreResult::Stored && !outcome.rows.empty() && outcome.rows.back()->isrecrived)
                proxy->notifyMsgLog();
        }
        // Answered even when the proxy is gone: the row is already stored, and the acknowledgement
        // depends on this result.
        done(outcome.result);
    });
}

IMNotifyProxy::SaveResult IMNotifyProxy::saveMsgToDB(const IMMessageModel& message, bool notify) {
    SaveResult saved;
    int64_t self = IMMemMgr::sharedInstance().uid_64();
    if (auto refused = notStorable(message, self)) {
        saved.result = *refused;
        return saved;
    }
    auto db = database();
    // Without an open database the result stays at its default, Failed.
    if (!db->db) return saved;
    ChatStoreOutcome outcome;
    db->db->whileHeldOpen([&] {
        outcome = ChatStore::storeOne(*db, message, self, fd::clock().now());
        // Refreshed here because storeOne leaves it to its caller; a duplicate or failed store
        // skips it.
        if (outcome.result == ChatStoreResult::Stored) ChatStore::refreshUserState(*db);
    });
    announce(outcome, notify);
    saved.result = outcome.result;
    if (!outcome.rows.empty()) saved.row = outcome.rows.back();
    return saved;
}

// The acknowledging peer is the ack's from_uid: an acknowledgement of message 50 from user 7 sets
// send_status to 0 where msgid is 50, uid is 7 and the row was not received.
void IMNotifyProxy::msgAckNotifyFromUser(const IMMsgAckContentModel& ack) {
    auto db = database();
    if (!db->msgLogProxy) return;
    // Only a message this user sent to the acknowledging peer changes.
    db->msgLogProxy->excuteUpdateSqlWithArrParameter(
        "UPDATE cloudMsgLog set send_status = ? WHERE msgid = ? AND uid = ? AND isrecrived = 0",
        fd::Value::array({0, std::to_string(ack.ack_msgid), std::to_string(ack.from_uid)}));
}

void IMNotifyProxy::serverMessage(const IMPushMessageModel& message) {
    auto row = std::make_shared<IMDataSystemMsgModelObject>();
    row->state = false;
    row->pid = message.pid;
    row->cid = message.cid;
    row->time = static_cast<double>(message.time);
    row->msgTtl = message.msgTtl;
    row->msgType = message.msgType;
    row->msgId = message.msgId;
    row->msgData = message.msgData;
    // A message of this type whose tid is registered goes out under the registered notification
    // name and is finished: no row is stored and no sound is played. Without a match it falls
    // through to the ordinary path below.
    if (message.msgType == 2) {
        std::string tid = ChatBodyInfo::read(message.msgData).tid;
        const auto& registered = IMMemMgr::sharedInstance().bizSysMsgArray;
        if (!tid.empty() && registered && registered->is_array()) {
            for (const auto& entry : *registered) {
                if (!entry.is_object()) continue;
                auto t = entry.find("tid");
                auto n = entry.find("notification_name");
                if (t == entry.end() || n == entry.end() || !n->is_string()) continue;
                // The registered tid may be a JSON string or a number; a number 12 is dumped as
                // "12", so both forms compare equal to the message's text.
                std::string entryTid = t->is_string() ? t->get<std::string>() : t->dump();
                if (entryTid != tid) continue;
                fd::NotificationCenter::defaultCenter().post(n->get<std::string>(), row.get());
                return;
            }
        }
    }
    auto db = database();
    // Sound and notification follow a successful insert, so screens are not told of a row that is
    // missing from the table.
    if (!db->systemMsgProxy || !db->systemMsgProxy->insertSystemNotifyList(*row)) return;
    notifyMsgLog();
    fd::NotificationCenter::defaultCenter().post(kNotificationSystemMsg, row.get());
}

void IMNotifyProxy::msgFromRemind(const IMRemindModel& remind) {
    // A reminder caused by the user's own action is neither stored nor sounded.
    if (remind.fromUid == remind.toUid) return;
    remindMsgSaveToDB(remind, true);
    remindMsgVoice();
}

void IMNotifyProxy::remindMsgSaveToDB(const IMRemindModel& remind, bool notify) {
    // Fetched before waiting_ is touched: after a change of user this call empties the map, and a
    // row added earlier would be lost with it.
    auto db = database();
    auto row = std::make_shared<IMDataRemindMsgModelObject>();
    row->datetime = remind.time;
    row->state = false;
    row->fromUid = remind.fromUid;
    row->toUid = remind.toUid;
    row->remindType = remind.remindType;
    row->setRemindData(remind.remindData);
    row->setCateInfo(remind.cateInfo);
    if (!db->remindMsgProxy) return;
    // A reminder the table already has needs no name query; the screens are just told again.
    if (db->remindMsgProxy->isHaveRemindMsg(*row)) {
        if (notify) fd::NotificationCenter::defaultCenter().post(kNotificationRemindMsg, row.get());
        return;
    }
    // Held per sender until that sender's name arrives.
    auto& waiting = waiting_[remind.fromUid];
    // Several reminders from one sender share one entry. With "a" waiting and "b" arriving, the
    // new row holds "a", the separator, then "b"; its time, type and other fields are those of the
    // newer reminder.
    if (waiting) {
        std::string data = waiting->remindData() + IMDataRemindMsgProxy::kSeparator + remind.remindData;
        row->setRemindData(data);
    }
    waiting = row;
    // The name comes back to this proxy whichever screen takes the query delegate meanwhile.
    auto& manager = IMSocketManager::sharedInstance();
    manager.queryUserDelegate = weak_from_this();
    manager.reqOtherUserQueryStatus({remind.fromUid}, weak_from_this());
}

void IMNotifyProxy::saveMsgToReminDB(const IMMessageModel& message, bool notify) {
    IMRemindModel remind = IMRemindModel::fromMessage(message);
    if (remind.fromUid == remind.toUid) return;
    remindMsgSaveToDB(remind, notify);
}

void IMNotifyProxy::queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) {
    if (resp.retCode != IMSocketManager::kLoginSuccess) return;
    // Just the first result decides whether the online status is posted. The pointer refers to the
    // caller's reply, so an observer must copy what it wants to keep.
    if (!resp.user_results.empty() && resp.user_results.front().canCheckOnLine)
        fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &resp);
    if (waiting_.empty()) return;
    // May itself empty waiting_ when the user has changed, so a late reply does not write the
    // former user's reminders into the new database.
    auto db = database();
    if (!db->remindMsgProxy) return;
    for (const auto& result : resp.user_results) {
        auto it = waiting_.find(result.uid);
        if (it == waiting_.end()) continue;
        it->second->setShowName(result.showName);
        // On a failed insert the entry stays in waiting_, and a later reply for the same sender
        // can try again.
        if (!db->remindMsgProxy->insertRemindNotifyList(*it->second)) continue;
        waiting_.erase(it);
        // Posted without a row, unlike the repeated reminder in remindMsgSaveToDB, so observers
        // must accept null.
        fd::NotificationCenter::defaultCenter().post(kNotificationRemindMsg, nullptr);
    }
}

void IMNotifyProxy::vipRecommendSuc(const IMVipRecommendModel& model) {
    fd::NotificationCenter::defaultCenter().post(kIMNotifyProxyVipRecommendDidReceived, &model);
}

void IMNotifyProxy::msgFromUserKickout() {
    fd::NotificationCenter::defaultCenter().post(kNotificationKickoutMsg, nullptr);
}

void IMNotifyProxy::notifyMsgLog() {
    auto local = IMMemMgr::sharedInstance().localUserData;
    // Without local user data there are no sound settings to read, so it stays silent.
    if (!local) return;
    PhoneSate state = local->currentPhoneState();
    if (state.sound) IMUtility::playSoundForResourceType("msg", "mp3");
    if (state.vibrate) fd::SoundPlayer::shared().playSystemSound(fd::kSystemSoundVibrate);
}

bool IMNotifyProxy::checkRemindSoundOpened() const {
    auto local = IMMemMgr::sharedInstance().localUserData;
    if (!local) return false;
    return local->visterSoundIsOpenedWithIndystryId(IMMemMgr::sharedInstance().userSelectedIndustryId);
}

void IMNotifyProxy::remindMsgVoice() {
    if (checkRemindSoundOpened()) notifyMsgLog();
}

void IMNotifyProxy::queryOtherUserStatus(int64_t uid) {
    // The reply comes back here whichever list takes the query delegate meanwhile.
    auto& manager = IMSocketManager::sharedInstance();
    manager.queryUserDelegate = weak_from_this();
    manager.reqOtherUserQueryStatus({uid}, weak_from_this());
}

void IMNotifyProxy::queryVipRecommendInfo() {
    auto& manager = IMSocketManager::sharedInstance();
    manager.vipInfoDelegate = weak_from_this();
    manager.reqVipAutoRecommend();
}

void IMNotifyProxy::finishStoresForTesting() {
    // The order matters: the worker must first have posted its outcomes before running the main
    // loop can deliver them.
    ChatStoreWorker::waitUntilStored();
    fd::RunLoop::main().runUntilIdle();
}

void IMNotifyProxy::resetForTesting() {
    // Finished first, so that no completion of an earlier store arrives after the state is
    // cleared.
    finishStoresForTesting();
    database_.reset();
    worker_.reset();
    waiting_.clear();
    // Registers the delegates again, which a reset of the dispatcher would have cleared.
    start();
}
