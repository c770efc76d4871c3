// The request senders and the routing of their replies and time-outs.
#include "connection/manager/IMSocketManager.h"

#include "connection/chat/ChatSendOutcome.h"
#include "storage/memory/IMMemMgr.h"
#include "wire/WireRead.h"
#include "wire/msg.pb.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"
#include "wire/vip.pb.h"

// Common path of the request senders. The return value is the packet's number, not callerSeq, and
// it is the key under which callers_ and queryAskers_ are searched later.
int32_t IMSocketManager::sendCommon(const std::string& cmd, const std::string& subcmd, const std::string& body,
                                    int32_t callerSeq, int64_t msgId, bool flushNow) {
    auto msg = createMsgModel(cmd, subcmd, body, callerSeq);
    // Adds the id to the entry createMsgModel made, or creates an entry when callerSeq was -1.
    // This happens before the packet is handed to the queue, so whatever the queue reports finds
    // the id in place.
    if (msgId != 0) {
        callers_[msg->seq].msgId = msgId;
        while (callers_.size() > 10000) callers_.erase(callers_.begin());
    }
    ManageQueue::sharedInstance().sendCommon(msg, flushNow);
    return msg->seq;
}

// The message id travels in callers_ as well as in the body, because the reply is matched by
// packet number. The outcome is keyed by the id as decimal text, the same form the reply and
// time-out paths use.
int32_t IMSocketManager::sendMsg(const IMMessageModel& message) {
    // In flight until its reply or its time-out records how it ended.
    if (message.msgId != 0) ChatSendOutcome::begin(std::to_string(message.msgId));
    return sendCommon("msg", "send_tmp", message.msgPBContent().SerializeAsString(), message.seq, message.msgId);
}

// Acknowledgements come in runs, one task each after a store's commit: each is its own request,
// and the run's go out in one write at the end of the loop's pass rather than one write each.
int32_t IMSocketManager::sendAckTmp(const IMMsgAckContentModel& ack) {
    return sendCommon("msg", "ack_tmp", ack.msgAckContent().SerializeAsString(), -1, 0, false);
}

int32_t IMSocketManager::sendAck(const IMMsgAckContentModel& ack) {
    return sendCommon("msg", "ack", ack.msgAckContent().SerializeAsString(), -1, 0, false);
}

int32_t IMSocketManager::reqTesselTeamMsg(const IMTesselTeamReqModel& model) {
    return sendCommon("statis", "tessel", model.tesselTeamReq().SerializeAsString(), model.seq);
}

// Both this and getUserRecommendStatus go out as "user"/"query", so their replies arrive in the
// same branch of recCommonCallBack.
int32_t IMSocketManager::reqOtherUserQueryStatus(const std::vector<int64_t>& uids) {
    if (uids.empty()) return 0;
    IMSelectUserInfoModel model;
    model.query_uids = uids;
    model.query_fields = {26, 27, 2};
    model.query_type = 2;
    return reqUserQuery(model);
}

int32_t IMSocketManager::reqOtherUserQueryStatus(const std::vector<int64_t>& uids,
                                                 std::weak_ptr<IMSocketQueryUserProtocol> asker) {
    int32_t seq = reqOtherUserQueryStatus(uids);
    // 0 means the list was empty and no packet left, so there is no reply to wait for and no asker
    // is stored.
    if (seq != 0) {
        queryAskers_[seq] = std::move(asker);
        while (queryAskers_.size() > 10000) queryAskers_.erase(queryAskers_.begin());
    }
    return seq;
}

int32_t IMSocketManager::reqUserQuery(const IMSelectUserInfoModel& model) {
    return sendCommon("user", "query", model.queryUserInfo().SerializeAsString(), model.seq);
}

int32_t IMSocketManager::reqGetOfflineMsg(const IMOfflineMsgReqModel& model) {
    return sendCommon("msg", "get_offline_msg", model.offlineMsgReq().SerializeAsString(), model.seq);
}

int32_t IMSocketManager::reqUserState() {
    return sendCommon("user", "get_userstate", CGetUserStateReq().SerializeAsString(), -1);
}

int32_t IMSocketManager::reqVipAutoRecommend() {
    return sendCommon("vip", "get_recommend_count", CGetRecommendCountReq().SerializeAsString(), -1);
}

int32_t IMSocketManager::reqLastContactInfo(const IMCUserLastContactsReq& model) {
    return sendCommon("user", "last_contacts", model.cUserLastContactsReqPbContent().SerializeAsString(), model.seq);
}

int32_t IMSocketManager::reqGetOnlineMsgNew(const IMCMsgGetOnlineNewReq& model) {
    return sendCommon("msg", "get_online_msg_new", model.cMsgGetOnlineNewReqPbContent().SerializeAsString(),
                      model.seq);
}

// Registers no asker, so the reply goes to queryUserDelegate.
int32_t IMSocketManager::getUserRecommendStatus() {
    CUserQueryReq req;
    req.add_query_uids(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()));
    req.add_query_fields(39);
    req.set_query_type(1);
    return sendCommon("user", "query", req.SerializeAsString(), -1);
}

// No branch of recCommonCallBack matches this subcommand, so its reply ends in the common handler
// that hides the loading indicator.
int32_t IMSocketManager::getUserRecommendSet() {
    return sendCommon("user", "get_broker", CGetBrokerParamReq().SerializeAsString(), -1);
}

// Routes a reply by the command and subcommand it carries: the body is parsed, turned into a model
// and given to the delegate of its family. Commands that match no branch fall through to the
// common handler, except within "msg", where an unknown subcommand ends quietly.
void IMSocketManager::recCommonCallBack(const MessageModelPtr& msg) {
    const CProtocolServerResp& resp = msg->resp;
    const std::string& cmd = resp.cmd();
    const std::string& sub = resp.sub_cmd();
    const std::string& content = resp.protocol_content();
    auto code = static_cast<int64_t>(resp.code());
    // Taken before any routing, so the entry goes away whichever branch follows. For packet 812
    // sent with caller number 5, the delegates see 5, while resp.seq() stays 812.
    Caller caller = takeCaller(static_cast<int32_t>(resp.seq()));
    // The reply is handed back under the caller's own number when it gave one.
    int32_t seq = caller.seq.value_or(static_cast<int32_t>(resp.seq()));

    if (cmd == "msg") {
        if (sub == "send_tmp") {
            CMsgSendTmpResp body;
            parseWire(body, content);
            IMMsgSendTmpResp model(code, seq);
            model.createFromCMsgSendTmpResp(body);
            // The model built from the body carries only the timestamp, so the id comes from what
            // was remembered. It is 0 if the entry was already taken or pushed out, and then no
            // outcome is recorded.
            model.msgId = caller.msgId;
            // Any reply is the server's acceptance; the row ends sent whether or not a
            // conversation is there to hear it.
            if (caller.msgId != 0) ChatSendOutcome::record(std::to_string(caller.msgId), true);
            // Comes after the outcome is recorded, so a listener that looks it up finds the
            // message already settled.
            if (auto d = imMsgSendTmpRespDeleagate.lock()) d->getMsgSendTmpRespDelegate(model, seq);
        } else if (sub == "get_offline_msg") {
            CMsgGetOfflineMsgResp body;
            parseWire(body, content);
            IMOfflineMsgRespModel model = IMOfflineMsgRespModel::createFromCStatisOfflineMsgResp(body);
            // The factory sees only the body, so code and number have to be filled in from the
            // envelope afterwards.
            model.retCode = code;
            model.seq = seq;
            if (auto d = offlineMsgDelegate.lock()) d->offlineMsgSuccess(model);
        } else if (sub == "get_online_msg_new") {
            CMsgGetOnlineNewResp body;
            parseWire(body, content);
            IMCMsgGetOnlineNewResp model(code, seq);
            model.createFromCMsgGetOnlineNewResp(body);
            // A non-null pointer marks a reply; the time-out path passes nullptr to the same
            // method.
            if (auto d = imCMsgGetOnlineNewRespDelegate.lock()) d->getOnlineNewRespDelegate(&model);
        }
        return;
    }
    if (cmd == "statis" && sub == "tessel") {
        CStatisTessQueryResp body;
        parseWire(body, content);
        IMTesselTeamRespModel model;
        model.createFromCStatisTessQueryResp(body);
        if (auto d = tesselTeamDelegate.lock()) d->tesselTeamSuccess(model);
    } else if (cmd == "user" && sub == "query") {
        CUserQueryResp body;
        parseWire(body, content);
        std::shared_ptr<IMSocketQueryUserProtocol> d;
        // Searched by the packet's own number, not by seq, which may be the caller's number and
        // would miss the entry or hit another one.
        auto asker = queryAskers_.find(static_cast<int32_t>(resp.seq()));
        if (asker != queryAskers_.end()) {
            d = asker->second.lock();  // an asker that is gone hears nothing
            // Erased before the callback runs, so a listener that sends a new query from inside it
            // can change the map without disturbing this lookup.
            queryAskers_.erase(asker);
        } else {
            d = queryUserDelegate.lock();
        }
        // The model is built only when somebody is there to receive it.
        if (d) {
            IMSelectUserInfoRespModel model(code, seq);
            model.objectModelWithPb(body);
            d->queryUserInfoSuccess(model);
        }
    } else if (cmd == "user" && sub == "get_userstate") {
        CGetUserStateResp body;
        parseWire(body, content);
        IMUserStateModel model;
        model.vipState = body.vipstate();
        model.brokerStare = body.brokerstare();
        model.remainCounts = static_cast<int32_t>(body.remaincounts());
        model.maxCounts = static_cast<int32_t>(body.maxcounts());
        model.timeStep = static_cast<int32_t>(body.timestep());
        model.timeStamp = static_cast<int64_t>(body.timestamp());
        if (auto d = userStateDelegate.lock()) d->getUserStateSuccess(model);
    } else if (cmd == "vip" && sub == "get_recommend_count") {
        CGetRecommendCountResp body;
        parseWire(body, content);
        IMVipRecommendModel model;
        model.setRemind_count(static_cast<int32_t>(body.remind_count()));
        model.setRecommend_count(static_cast<int32_t>(body.recommend_count()));
        if (auto d = vipInfoDelegate.lock()) d->vipRecommendSuc(model);
    } else if (cmd == "user" && sub == "last_contacts") {
        CUserLastContactsResp body;
        parseWire(body, content);
        IMCUserLastContactsResp model(code, seq);
        model.createFromCUserLastContactsResp(body);
        if (auto d = imUserLastContactsRespDelegate.lock()) d->getUserLastContactsRespDelegate(model);
    } else {
        recCommonCallBackDelegate(msg);
    }
}

// There is no reply to look at, so routing goes by the command and subcommand of the request
// itself.
void IMSocketManager::recCommonTimeOut(const MessageModelPtr& msg) {
    const CProtocolClientReq& req = msg->req;
    const std::string& cmd = req.cmd();
    const std::string& sub = req.sub_cmd();
    // Kept, not taken: a late reply still finds the caller's number.
    std::optional<int32_t> callerSeq = callerSeqFor(msg->seq);

    if (cmd == "msg") {
        if (sub == "get_offline_msg") {
            if (auto d = offlineMsgDelegate.lock()) d->offlineMsgTimeOut(msg);
        } else if (sub == "send_tmp") {
            // The message is rebuilt from the bytes that were sent. The body has no place for the
            // screen's number, so seq is filled in separately, with the packet's number as
            // substitute.
            CMsgPBContent body;
            parseWire(body, req.protocol_content());
            IMMessageModel model;
            model.objectModelWithPb(body);
            model.seq = callerSeq.value_or(msg->seq);
            // The entry in callers_ is still there, so a reply arriving after this still reports
            // the same id as sent, following the failure recorded here.
            if (model.msgId != 0) ChatSendOutcome::record(std::to_string(model.msgId), false);
            if (auto d = msgDelegate.lock()) d->senMsgTimeOut(*this, model);
        } else if (sub == "get_online_msg_new") {
            if (auto d = imCMsgGetOnlineNewRespDelegate.lock()) d->getOnlineNewRespDelegate(nullptr);
        }
        // Requests of the "msg" family never reach the common handler, so a time-out here leaves
        // the loading indicator alone; for acknowledgements nothing happens at all.
        return;
    }
    if (cmd == "user" && sub == "last_contacts") {
        if (auto d = imUserLastContactsRespDelegate.lock()) d->getUserLastContactsFailed();
        return;
    }
    // After this, a late reply finds no asker and goes to queryUserDelegate instead. Erasing a
    // number that was never registered does nothing.
    if (cmd == "user" && sub == "query") queryAskers_.erase(msg->seq);
    recCommonTimeOutDelegate(msg);
}
