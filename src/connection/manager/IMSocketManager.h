#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "connection/queue/ManageQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The single entry to the messaging connection: wraps every request in the envelope, hands it
// to the send queue, and passes on what comes back to one weak delegate per reply family.
// Every packet carries a fresh number of the process-wide counter; a number the caller gave
// (a chat screen's position) travels beside it and comes back with the reply or time-out.
// Main thread only.
class IMSocketManager : public ManageQueueDelegate, public std::enable_shared_from_this<IMSocketManager> {
public:
    static constexpr int32_t kLoginSuccess = 200000;

    static IMSocketManager& sharedInstance();

    std::weak_ptr<IMSocketManagerLoginDelegate> loginDelegate;
    std::weak_ptr<IMSocketManagerConnectDelegate> connectDelegate;
    std::weak_ptr<IMSocketNotifyDelegate> notifyDelegate;
    std::weak_ptr<IMSocketManagerMsgDelegate> msgDelegate;
    std::weak_ptr<IMSocketTesselTeamProtocol> tesselTeamDelegate;
    std::weak_ptr<IMSocketQueryUserProtocol> queryUserDelegate;
    std::weak_ptr<IMSocketOfflineMsgDelegate> offlineMsgDelegate;
    std::weak_ptr<IMSocketVipInfoProtocol> vipInfoDelegate;
    std::weak_ptr<IMUserLastContactsRespDelegate> imUserLastContactsRespDelegate;
    std::weak_ptr<IMCMsgGetOnlineNewRespDelegate> imCMsgGetOnlineNewRespDelegate;
    std::weak_ptr<IMMsgSendTmpRespDeleagate> imMsgSendTmpRespDeleagate;
    std::weak_ptr<IMSocketUserStateProtocol> userStateDelegate;

    uint64_t userId = 0;  // from the last successful login reply

    // The record of one request: envelope with a fresh counter number; `callerSeq` other than
    // -1 is remembered beside it.
    MessageModelPtr createMsgModel(const std::string& cmd, const std::string& subcmd, const std::string& content,
                                   int32_t callerSeq);

    void connetSvrWithHost(const std::string& host, uint16_t port);
    void cutSocketConnect();
    bool isSocketConnect() const;
    void keepLive();
    void logOut();
    void userLogin(const IMUserLoginReqModel& model);

    // Request senders. Each returns the packet's sequence number.
    int32_t sendMsg(const IMMessageModel& message);
    int32_t sendAckTmp(const IMMsgAckContentModel& ack);
    int32_t sendAck(const IMMsgAckContentModel& ack);
    int32_t reqTesselTeamMsg(const IMTesselTeamReqModel& model);
    // Nothing is sent for an empty list (returns 0).
    int32_t reqOtherUserQueryStatus(const std::vector<int64_t>& uids);
    // The same, with the reply going to `asker` by the packet's number whoever registered as
    // queryUserDelegate since (a reply matching no waiting query still goes to the delegate).
    int32_t reqOtherUserQueryStatus(const std::vector<int64_t>& uids, std::weak_ptr<IMSocketQueryUserProtocol> asker);
    size_t waitingUserQueries() const { return queryAskers_.size(); }
    int32_t reqUserQuery(const IMSelectUserInfoModel& model);
    int32_t reqGetOfflineMsg(const IMOfflineMsgReqModel& model);
    int32_t reqUserState();
    int32_t reqVipAutoRecommend();
    int32_t reqLastContactInfo(const IMCUserLastContactsReq& model);
    int32_t reqGetOnlineMsgNew(const IMCMsgGetOnlineNewReq& model);
    int32_t getUserRecommendStatus();
    int32_t getUserRecommendSet();

    // ManageQueueDelegate
    void didConnectSuccessToHost(const std::string& host, uint16_t port) override;
    void didReceiveError(const std::optional<SocketError>& error) override;
    void recNotifyMessage(const MessageModelPtr& msg) override;
    void recUserLoginCallBack(const MessageModelPtr& msg) override;
    void recUserLoginTimeOut(const MessageModelPtr& msg) override;
    void recUserLoginDisconnected(const MessageModelPtr& msg) override;
    void recCommonCallBack(const MessageModelPtr& msg) override;
    void recCommonTimeOut(const MessageModelPtr& msg) override;
    void recCommonCallBackDelegate(const MessageModelPtr& msg);
    void recCommonTimeOutDelegate(const MessageModelPtr& msg);

    // What hides the loading indicator (the alert helper's hideLoading).
    static void setHideLoadingHandler(std::function<void()> handler);

    // The caller's number remembered for a packet, if any.
    std::optional<int32_t> callerSeqFor(int32_t seq) const;
    size_t pendingCallerSeqs() const { return callers_.size(); }

    void resetForTesting();

private:
    IMSocketManager() = default;
    // flushNow false: the packet goes out with the other writes of the loop's pass.
    int32_t sendCommon(const std::string& cmd, const std::string& subcmd, const std::string& body, int32_t callerSeq,
                       int64_t msgId = 0, bool flushNow = true);
    struct Caller {
        std::optional<int32_t> seq;
        int64_t msgId = 0;
    };
    // Takes what was remembered for a packet (removing it).
    Caller takeCaller(int32_t seq);

    std::map<int32_t, Caller> callers_;
    std::map<int32_t, std::weak_ptr<IMSocketQueryUserProtocol>> queryAskers_;  // by packet number
};
