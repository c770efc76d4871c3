#pragma once

#include "connection/models/IMBaseModels.h"
#include "wire/msg.pb.h"

#include <cstdint>
#include <string>

// One chat message going out in a "send_tmp" request or coming in with a push, an offline
// page or a send time-out.
class IMMessageModel : public IMBaseRespModel {
public:
    int64_t fromUid = 0;
    int64_t toUid = 0;
    double time = 0;
    int64_t msgId = 0;
    std::string msgData;
    int32_t msgType = 0;
    int32_t time32 = 0;
    int32_t fromSourceType = 0;
    std::string vcode_session;
    std::string vcode_ustring;
    std::string notice_msg;
    std::string to_name;

    // Body, ids, time cut toward zero, type (1 when below 1), source type always 14.
    CMsgPBContent msgPBContent() const;
    IMMessageModel& objectModelWithPb(const CMsgPBContent& pb);
};

// The acknowledgement of a received message (and the server's confirmation of a sent one).
class IMMsgAckContentModel : public IMBaseReqModel {
public:
    int64_t from_uid = 0;
    int64_t to_uid = 0;
    int64_t ack_msgid = 0;
    int64_t to_source_type = 0;

    CMsgAckContent msgAckContent() const;
    IMMsgAckContentModel& objectModelWithPb(const CMsgAckContent& pb);
};

// The server's reply to "send_tmp". msgId is the id of the message the reply answers (taken
// from the request the reply matched; 0 when that is no longer known).
class IMMsgSendTmpResp : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    int32_t msgTimeStamp = 0;
    int64_t msgId = 0;

    IMMsgSendTmpResp& createFromCMsgSendTmpResp(const CMsgSendTmpResp& pb);
};

class IMMsgSendResp : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    int32_t msgTimeStamp = 0;

    IMMsgSendResp& createFromCMsgSendTmpResp(const CMsgSendTmpResp& pb);
};
