/*
 * Fetches the messages missed while offline, page by page, and hands them to the notify proxy. A
 * reply is stored, moves the cursor and requests the next page, until an empty page ends the run
 * with a notification. A timed-out page is requested again after a delay from the unchanged
 * cursor. The sequence number of the latest request ties replies and time-outs to it, and
 * finished_ shuts out whatever arrives after the end, a lost connection or a change of user.
 */
#include "connection/push/IMOfflineMsgProxy.h"

#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "storage/memory/IMMemMgr.h"

std::shared_ptr<IMOfflineMsgProxy> IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg() {
    std::shared_ptr<IMOfflineMsgProxy> proxy(new IMOfflineMsgProxy());
    // Both steps take weak references to this object, so they run here, once the shared_ptr owns
    // it, and not in the constructor.
    proxy->watchUser();
    proxy->startGetOfflineMsg();
    return proxy;
}

IMOfflineMsgProxy::~IMOfflineMsgProxy() {
    // The delayed retry is registered under this address, so it is removed before the address can
    // be reused.
    fd::cancelPreviousPerformRequests(this);
    if (uidObservation_) IMMemMgr::sharedInstance().uid.unobserve(*uidObservation_);
}

void IMOfflineMsgProxy::watchUser() {
    uid_ = IMMemMgr::sharedInstance().uid_64();
    std::weak_ptr<IMOfflineMsgProxy> weak = weak_from_this();
    uidObservation_ = IMMemMgr::sharedInstance().uid.observe([weak](const auto&, const auto&) {
        auto self = weak.lock();
        // A logout or another user's login: what is left of the pages is not this user's.
        if (self && IMMemMgr::sharedInstance().uid_64() != self->uid_) self->stop();
    });
}

void IMOfflineMsgProxy::stop() {
    finished_ = true;
    cancelRetry();
}

bool IMOfflineMsgProxy::connectionGone() {
    if (IMSocketManager::sharedInstance().isSocketConnect()) return false;
    stop();
    return true;
}

void IMOfflineMsgProxy::startGetOfflineMsg() {
    // Taken again on a restart, so the observer compares later changes with the user this run
    // belongs to.
    uid_ = IMMemMgr::sharedInstance().uid_64();
    bNeedNotifyMsg = true;
    msgCount = 0;
    startTime_ = 0;
    startId_ = 0;
    finished_ = false;
    cancelRetry();
    requestPage();
}

void IMOfflineMsgProxy::cancelRetry() {
    if (!retryPending_) return;
    fd::cancelPreviousPerformRequests(this);
    retryPending_ = false;
}

void IMOfflineMsgProxy::requestPage() {
    IMOfflineMsgReqModel req;
    req.start_time = startTime_;
    req.start_id = startId_;
    auto& manager = IMSocketManager::sharedInstance();
    manager.offlineMsgDelegate = weak_from_this();
    // Replaces the previous number, so a reply to an older request no longer matches.
    awaitingSeq_ = manager.reqGetOfflineMsg(req);
}

void IMOfflineMsgProxy::offlineMsgSuccess(const IMOfflineMsgRespModel& resp) {
    // Also keeps a page from being handled twice: the first reply leads to a new request, and a
    // repeat carries the old number.
    if (finished_ || resp.seq != awaitingSeq_) return;
    // A late reply to a timed-out page: it stands, and the page is not asked for again.
    cancelRetry();
    // An empty page marks the end. The notification tells whether earlier pages of this run
    // brought anything; damaged packets count as well.
    if (resp.msgs.empty()) {
        finished_ = true;
        fd::NotificationCenter::defaultCenter().post(msgCount > 0 ? kNotificationNewOfflineMsg
                                                                  : kNotificationOfflineMsgDone);
        return;
    }
    msgCount += resp.msgs.size();
    auto& notify = IMNotifyProxy::sharedInstance();
    for (const auto& packet : resp.msgs) {
        // Noted before the damage check, so a damaged packet can still lead to the sound.
        subcmdDic[packet.sub_cmd] = true;
        // A damaged packet is skipped rather than stored with made-up fields.
        if (!packet.complete) continue;
        if (packet.sub_cmd == "tmp_notify" || packet.sub_cmd == "notify") {
            // get_if gives null when the packet holds another kind of model, and the packet is
            // then passed over. The false keeps rows from being announced one by one.
            if (auto* message = std::get_if<IMMessageModel>(&packet.msgModel)) notify.saveMsgToDB(*message, false);
        } else if (packet.sub_cmd == "remind_notify") {
            if (auto* message = std::get_if<IMMessageModel>(&packet.msgModel)) notify.saveMsgToReminDB(*message, false);
        } else if (packet.sub_cmd == "push_notify") {
            if (auto* message = std::get_if<IMPushMessageModel>(&packet.msgModel)) notify.serverMessage(*message);
        }
    }
    notifyOfflineMessage();
    // The cursor moves once the page has been handled: a page ending at id 120 and time 900 makes
    // the next request start from 120 and 900.
    startId_ = resp.last_msg_id;
    startTime_ = resp.last_msg_time;
    requestPage();
}

void IMOfflineMsgProxy::notifyOfflineMessage() {
    // One sound per run: the first page with a recognised kind clears the flag, and later pages
    // stay quiet. Unrecognised kinds leave it set.
    if (!bNeedNotifyMsg) return;
    for (const auto& [sub, seen] : subcmdDic) {
        if (sub == "tmp_notify" || sub == "notify" || sub == "push_notify") {
            IMNotifyProxy::sharedInstance().notifyMsgLog();
        } else if (sub == "remind_notify") {
            IMNotifyProxy::sharedInstance().remindMsgVoice();
        } else {
            continue;
        }
        bNeedNotifyMsg = false;
        return;
    }
}

void IMOfflineMsgProxy::offlineMsgTimeOut(const MessageModelPtr& msg) {
    // One retry at a time, and just for the page still awaited; a time-out of an older request is
    // ignored.
    if (finished_ || retryPending_ || !msg || msg->seq != awaitingSeq_) return;
    // The program's own disconnect reports the page as timed out: there is nothing to ask again.
    if (connectionGone()) return;
    std::weak_ptr<IMOfflineMsgProxy> weak = weak_from_this();
    // The same page again, from its own cursor: what was stored stays stored once.
    retryPending_ = true;
    fd::performAfterDelay(this, kRetryDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the new request, since otherwise its own time-out would be taken for one
        // already being retried.
        self->retryPending_ = false;
        // Checked again because the run may have ended or the connection dropped during the delay.
        if (self->finished_ || self->connectionGone()) return;
        self->requestPage();
    });
}
