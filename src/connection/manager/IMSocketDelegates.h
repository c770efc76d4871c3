/*
 * Declares the callback interfaces through which replies and time-outs of the messaging connection
 * reach the rest of the program. IMSocketManager keeps a weak pointer to a listener per family,
 * locks it for the length of one call and skips the call when the listener is gone. Replies arrive
 * as decoded models, whereas notifications and some time-outs hand over the raw envelope or
 * message record.
 */
#pragma once

#include "connection/models/ChatModels.h"
#include "connection/models/IMUserLoginModels.h"
#include "connection/models/OfflineModels.h"
#include "connection/models/PushModels.h"
#include "connection/models/QueryModels.h"
#include "connection/queue/MessageModel.h"
#include "connection/socket/IMSocket.h"
#include "storage/models/IMUserStateModel.h"
#include "wire/im_base.pb.h"

#include <cstdint>
#include <optional>
#include <string>

// A forward declaration is enough for the references below, and the manager's header includes this
// one, so including it back would be circular.
class IMSocketManager;

// The reply families of the messaging connection. Every method is optional: the default
// does nothing, which is what an unimplemented delegate method means.

class IMSocketManagerLoginDelegate {
public:
    virtual ~IMSocketManagerLoginDelegate() = default;
    // Runs before the manager stores the uid of a successful login, so take the uid from resp, not
    // from manager.userId.
    virtual void userLogin(IMSocketManager& manager, int64_t code, const IMUserLoginRespModel& resp) {}
    virtual void userLoginTimeOut(IMSocketManager& manager) {}
    // The program's own disconnect ended the login before its reply came.
    virtual void userLoginDisconnected(IMSocketManager& manager) {}
};

class IMSocketManagerConnectDelegate {
public:
    virtual ~IMSocketManagerConnectDelegate() = default;
    virtual void didConnectSuccess(const std::string& host, uint16_t port) {}
    virtual void didReceiveError(const std::optional<SocketError>& error) {}
};

class IMSocketNotifyDelegate {
public:
    virtual ~IMSocketNotifyDelegate() = default;
    virtual void notifyMsg(const CProtocolServerResp& resp) {}
};

class IMSocketManagerMsgDelegate {
public:
    virtual ~IMSocketManagerMsgDelegate() = default;
    virtual void senMsg(IMSocketManager& manager, const IMMessageModel& resp) {}
    virtual void senMsgTimeOut(IMSocketManager& manager, const IMMessageModel& message) {}
};

class IMMsgSendTmpRespDeleagate {
public:
    virtual ~IMMsgSendTmpRespDeleagate() = default;
    // msgSeq is the number the sender gave with the message, or the packet's own number if it gave
    // none.
    virtual void getMsgSendTmpRespDelegate(const IMMsgSendTmpResp& resp, int32_t msgSeq) {}
};

class IMSocketTesselTeamProtocol {
public:
    virtual ~IMSocketTesselTeamProtocol() = default;
    virtual void tesselTeamSuccess(const IMTesselTeamRespModel& resp) {}
    virtual void tesselTeamTimeOut(const MessageModelPtr& msg) {}
};

class IMSocketQueryUserProtocol {
public:
    virtual ~IMSocketQueryUserProtocol() = default;
    // Reaches the asker registered for that packet if there is one, otherwise the general query
    // delegate.
    virtual void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) {}
    virtual void queryUserInfoTimeOut(const MessageModelPtr& msg) {}
};

class IMSocketOfflineMsgDelegate {
public:
    virtual ~IMSocketOfflineMsgDelegate() = default;
    virtual void offlineMsgSuccess(const IMOfflineMsgRespModel& resp) {}
    virtual void offlineMsgTimeOut(const MessageModelPtr& msg) {}
};

class IMSocketUserStateProtocol {
public:
    virtual ~IMSocketUserStateProtocol() = default;
    virtual void getUserStateSuccess(const IMUserStateModel& state) {}
};

class IMSocketVipInfoProtocol {
public:
    virtual ~IMSocketVipInfoProtocol() = default;
    virtual void vipRecommendSuc(const IMVipRecommendModel& model) {}
};

class IMUserLastContactsRespDelegate {
public:
    virtual ~IMUserLastContactsRespDelegate() = default;
    virtual void getUserLastContactsRespDelegate(const IMCUserLastContactsResp& resp) {}
    // Called when the request timed out.
    virtual void getUserLastContactsFailed() {}
};

// The response pointer refers to a local of the routing method, so it must not be kept after the
// call.
class IMCMsgGetOnlineNewRespDelegate {
public:
    virtual ~IMCMsgGetOnlineNewRespDelegate() = default;
    // None on a time-out.
    virtual void getOnlineNewRespDelegate(const IMCMsgGetOnlineNewResp* resp) {}
};
