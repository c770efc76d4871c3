#pragma once

#include "connection/models/ChatModels.h"
#include "connection/models/IMBaseModels.h"
#include "wire/msg.pb.h"
#include "wire/web.pb.h"

#include <cstdint>
#include <string>

// A pushed system message.
class IMPushMessageModel {
public:
    int32_t pid = 0;
    int32_t cid = 0;
    int32_t time = 0;
    int32_t msgTtl = 0;
    int32_t msgType = 0;
    int64_t msgId = 0;
    std::string msgData;

    IMPushMessageModel& objectModelWithPb(const CPushMsgPBContent& pb);
};

// A reminder (a visitor notice).
class IMRemindModel : public IMBaseRespModel {
public:
    int64_t fromUid = 0;
    int64_t toUid = 0;
    double time = 0;
    int32_t remindType = 0;
    std::string remindData;
    std::string cateInfo;

    void objectModelWithPb(const CWebRemindContent& pb);
    // An offline reminder comes in the chat message layout.
    static IMRemindModel fromMessage(const IMMessageModel& message);
};

// The recommendation counts.
class IMVipRecommendModel {
public:
    int32_t remind_count = 0;
    int32_t recommend_count = 0;
    void setRemind_count(int32_t count) { remind_count = count; }
    void setRecommend_count(int32_t count) { recommend_count = count; }
};
