#pragma once

#include "connection/models/ChatModels.h"
#include "connection/models/IMBaseModels.h"
#include "connection/models/PushModels.h"
#include "wire/msg.pb.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One page request of the offline fetch.
class IMOfflineMsgReqModel : public IMBaseReqModel {
public:
    int64_t start_time = 0;
    int64_t start_id = 0;

    CMsgGetOfflineMsgReq offlineMsgReq() const;
};

// One kept packet: a chat message or stored reminder ("notify", "tmp_notify",
// "remind_notify"), or a system message ("push_notify").
class IMOfflineMsgData {
public:
    std::string sub_cmd;
    std::variant<IMMessageModel, IMPushMessageModel> msgModel;
    // False when the packet's bytes were damaged: only what was read before the fault is known.
    bool complete = true;
};

class IMOfflineMsgRespModel : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    std::vector<IMOfflineMsgData> msgs;
    int64_t last_msg_time = 0;
    int64_t last_msg_id = 0;

    static IMOfflineMsgRespModel createFromCStatisOfflineMsgResp(const CMsgGetOfflineMsgResp& pb);
};
