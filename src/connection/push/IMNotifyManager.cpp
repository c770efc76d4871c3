/*
 * Routes server pushes by their command strings: notifyMsg picks the branch, the branch turns the
 * wire body into a model, and the delegate for that kind is locked just for the call. The
 * delegates are held weakly, so a push whose receiver is gone or unset is let go. Chat messages
 * take a longer path: the acknowledgement is prepared before the store and sent from the store's
 * completion. Creating the shared instance also registers it with the socket manager.
 */
#include "connection/push/IMNotifyManager.h"

#include "net/report/IMReport.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/Log.h"
#include "wire/WireRead.h"

namespace {

// Returned by reference, so that setUsageEventRecorder can replace the function in place; the
// default is built on first use.
std::function<void(const std::string&)>& usageRecorder() {
    static std::function<void(const std::string&)> recorder = [](const std::string& name) {
        IMReport::shareIntance().logWithDictionary(name, fd::Value());
    };
    return recorder;
}

}  // namespace

IMNotifyManager& IMNotifyManager::sharedInstance() {
    static std::shared_ptr<IMNotifyManager> instance = [] {
        // The object must be owned by a shared_ptr before initData runs, because weak_from_this is
        // empty inside a constructor.
        std::shared_ptr<IMNotifyManager> manager(new IMNotifyManager());
        manager->initData();
        return manager;
    }();
    return *instance;
}

void IMNotifyManager::setUsageEventRecorder(std::function<void(const std::string&)> recorder) {
    usageRecorder() = std::move(recorder);
}

void IMNotifyManager::initData() { IMSocketManager::sharedInstance().notifyDelegate = weak_from_this(); }

void IMNotifyManager::notifyMsg(const CProtocolServerResp& resp) {
    const std::string& cmd = resp.cmd();
    const std::string& sub = resp.sub_cmd();
    // Tested before the plain "msg" branch: command "msg" with sub-command "push_notify" also
    // joins to "msgpush_notify", and msgNotifyAck would ignore it.
    if (cmd + sub == "msgpush_notify") {
        CPushMsgPBContent body;
        parseWire(body, resp.protocol_content());
        IMPushMessageModel model;
        model.objectModelWithPb(body);
        if (auto d = delegateSystemMsg.lock()) d->serverMessage(model);
    } else if (cmd == "user" && sub == "kickout") {
        if (auto d = delegateKickoutMsg.lock()) d->msgFromUserKickout();
    } else if (cmd == "msg") {
        msgNotifyAck(resp);
    } else if (cmd + sub == "webremind_notify") {
        remindNotify(resp);
    }
}

void IMNotifyManager::msgNotifyAck(const CProtocolServerResp& resp) {
    const std::string& sub = resp.sub_cmd();
    if (sub == "notify" || sub == "tmp_notify") {
        CMsgPBContent body;
        if (!parseWire(body, resp.protocol_content())) {
            // Not acknowledged: the server delivers it again whole.
            FD_LOG("damaged chat push of %zu bytes dropped", resp.protocol_content().size());
            return;
        }
        IMMessageModel model;
        model.objectModelWithPb(body);
        auto d = delegateUserMsg.lock();
        if (!d) return;
        IMMsgAckContentModel ack;
        // The acknowledgement travels the other way, so the sides swap: a message from 7 to 9 is
        // acknowledged from 9 to 7. It is built here as a value, because the completion may run
        // after body and resp are gone.
        ack.ack_msgid = static_cast<int64_t>(body.msg_id());
        ack.from_uid = static_cast<int64_t>(body.to_uid());
        ack.to_uid = static_cast<int64_t>(body.from_uid());
        const bool temporary = sub != "notify";
        if (temporary) ack.to_source_type = body.from_source_type();
        // Acknowledged only once stored (or known): one that could not be stored comes again.
        d->storeMsgFromUser(std::move(model), [ack, temporary](ChatStoreResult result) {
            if (!shouldAcknowledge(result)) return;
            if (temporary) {
                IMSocketManager::sharedInstance().sendAckTmp(ack);
            } else {
                IMSocketManager::sharedInstance().sendAck(ack);
            }
        });
    } else if (sub == "ack_tmp_notify") {
        CMsgAckContent body;
        parseWire(body, resp.protocol_content());
        IMMsgAckContentModel model;
        model.objectModelWithPb(body);
        if (auto d = delegateUserMsg.lock()) d->msgAckNotifyFromUser(model);
    }
}

void IMNotifyManager::remindNotify(const CProtocolServerResp& resp) {
    // An empty recorder turns usage recording off.
    if (usageRecorder()) usageRecorder()("tjob_recv_footprint");
    CWebRemindContent body;
    parseWire(body, resp.protocol_content());
    IMRemindModel model;
    model.objectModelWithPb(body);
    if (auto d = delegateRemindMsg.lock()) d->msgFromRemind(model);
}

void IMNotifyManager::resetForTesting() {
    delegateUserMsg.reset();
    delegateSystemMsg.reset();
    delegateRemindMsg.reset();
    delegateKickoutMsg.reset();
    initData();
}
