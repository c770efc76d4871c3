#pragma once

#include "connection/models/IMBaseModels.h"
#include "wire/msg.pb.h"
#include "wire/statis.pb.h"
#include "wire/user.pb.h"

#include <cstdint>
#include <string>
#include <vector>

// User information request: users, information field numbers and the kind of query.
class IMSelectUserInfoModel : public IMBaseReqModel {
public:
    std::vector<int64_t> query_uids;
    std::vector<int32_t> query_fields;
    int32_t query_type = 0;

    CUserQueryReq queryUserInfo() const;
};

class IMInfoValueModel {
public:
    uint64_t field = 0;
    std::string info_value;

    IMInfoValueModel& objectModelWithPb(const CInfoValue& pb);
};

// One user's answer. Field numbers: 2 display name, 26 mobile status, 27 chat status, 39 a
// value reported as current and previous.
class IMUserQueryResultsModel {
public:
    int64_t uid = 0;
    std::vector<IMInfoValueModel> field_results;
    std::string showName;
    int64_t mobileStatus = 0;
    int64_t statusNew = 0;
    bool canCheckOnLine = false;
    int64_t type = 0;
    std::string nowValue;
    std::string oldValue;

    bool isOnLine() const;
    bool isWebIMOnLine() const;

    IMUserQueryResultsModel& objectModelWithPb(const CUserQueryResults& pb);

    // The leading decimal integer of a text (spaces, sign, digits), as a signed 32-bit value.
    static int32_t leadingInt(const std::string& text);
};

class IMSelectUserInfoRespModel : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    std::vector<IMUserQueryResultsModel> user_results;

    IMSelectUserInfoRespModel& objectModelWithPb(const CUserQueryResp& pb);
};

class IMCUserLastContactsReq : public IMBaseReqModel {
public:
    int32_t pageNum = 0;
    int32_t pageSize = 0;

    CUserLastContactsReq cUserLastContactsReqPbContent() const;
};

class IMUserLastContactInfoModel {
public:
    int64_t uid = 0;
    int32_t status = 0;
    std::string account;
    std::string nickName;
    int64_t fromUid = 0;
    int64_t msgTimeStamp = 0;
    int64_t msgId = 0;
    std::string msgContent;

    IMUserLastContactInfoModel& createFromCContactInfo(const CContactInfo& pb);
    CContactInfo contactInfoPbContent() const;
};

class IMCUserLastContactsResp : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    std::vector<IMUserLastContactInfoModel> contactInfos;

    IMCUserLastContactsResp& createFromCUserLastContactsResp(const CUserLastContactsResp& pb);
};

// The service team's messages. Derives from the reply base, so its seq is 0 unless set.
class IMTesselTeamReqModel : public IMBaseRespModel {
public:
    int32_t messagetype = 0;  // not sent

    // Field 1 is always 1; field 2 the user's chosen industry.
    CStatisTessQueryReq tesselTeamReq() const;
};

class IMTesselTeamRespModel : public IMBaseRespModel {
public:
    std::string messageContent;

    IMTesselTeamRespModel& createFromCStatisTessQueryResp(const CStatisTessQueryResp& pb);
};

class IMCMsgGetOnlineNewReq : public IMBaseReqModel {
public:
    int64_t toUid = 0;
    int32_t msgCount = 0;
    int32_t startTimeStamp = 0;
    std::vector<std::string> msgTimeMsgId;

    CMsgGetOnlineNewReq cMsgGetOnlineNewReqPbContent() const;
};

class IMCOnlineMsgDataNew {
public:
    int64_t fromUid = 0;
    std::string msgContent;
    int32_t timeStamp = 0;
    int64_t msgId = 0;

    IMCOnlineMsgDataNew& createFromCOnlineMsgDataNew(const COnlineMsgDataNew& pb);
};

class IMCMsgGetOnlineNewResp : public IMBaseRespModel {
public:
    using IMBaseRespModel::IMBaseRespModel;
    std::vector<IMCOnlineMsgDataNew> msgData;

    IMCMsgGetOnlineNewResp& createFromCMsgGetOnlineNewResp(const CMsgGetOnlineNewResp& pb);
};
