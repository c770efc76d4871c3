/*
 * Converts query models into protobuf requests and protobuf replies back into models. List replies
 * clear their vector and build one element model per entry, in wire order; malformed text becomes
 * empty without dropping its entry. User query results go a step further: known field numbers are
 * also copied into named members, which the online checks read. One request takes its value from
 * the shared IMMemMgr instead of its own members.
 */
#include "connection/models/QueryModels.h"

#include "storage/memory/IMMemMgr.h"

#include <cctype>
#include <climits>

CUserQueryReq IMSelectUserInfoModel::queryUserInfo() const {
    CUserQueryReq pb;
    for (int64_t uid : query_uids) pb.add_query_uids(static_cast<uint64_t>(uid));
    for (int32_t field : query_fields) pb.add_query_fields(static_cast<uint32_t>(field));
    pb.set_query_type(static_cast<uint32_t>(query_type));
    return pb;
}

IMInfoValueModel& IMInfoValueModel::objectModelWithPb(const CInfoValue& pb) {
    field = pb.field();
    info_value = wireTextOrEmpty(pb.info_value());
    return *this;
}

// There is no failure result: text without digits after the optional spaces and sign gives 0, and
// reading stops at the first other character, so " -12ab" gives -12.
int32_t IMUserQueryResultsModel::leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The sign is compared and stepped over in one go; "+" leaves negative false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        // Capping after each digit, at 2147483648, keeps value * 10 far from 64-bit overflow
        // however long the text is. The cap is one above INT_MAX so that INT_MIN can still be
        // reached: "99999999999" ends as 2147483647 and "-99999999999" as -2147483648.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(value);
}

// Either source is enough. A statusNew of 4 or 5 counts as offline unless mobileStatus is 1 to 3.
// Both start at 0, so a user whose status never arrived also reads as offline; canCheckOnLine
// tells the two cases apart.
bool IMUserQueryResultsModel::isOnLine() const {
    return (statusNew >= 1 && statusNew <= 3) || (statusNew >= 6 && statusNew <= 8) ||
           (mobileStatus >= 1 && mobileStatus <= 3);
}

// A subrange of what isOnLine accepts, so true here means true there; mobileStatus plays no part.
bool IMUserQueryResultsModel::isWebIMOnLine() const { return statusNew >= 6 && statusNew <= 8; }

IMUserQueryResultsModel& IMUserQueryResultsModel::objectModelWithPb(const CUserQueryResults& pb) {
    uid = static_cast<int64_t>(pb.uid());
    // Only the list is emptied. The named members change only when their field is present, so a
    // reused object keeps earlier values for fields the new reply lacks. If a field number comes
    // twice, the later value wins.
    field_results.clear();
    field_results.reserve(static_cast<size_t>(pb.field_results_size()));
    for (const auto& value : pb.field_results()) {
        IMInfoValueModel model;
        model.objectModelWithPb(value);
        switch (model.field) {
            case 2:
                showName = model.info_value;
                break;
            case 26:
                mobileStatus = leadingInt(model.info_value);
                // Set by the field's presence, not its content: empty text gives status 0, yet the
                // status counts as known.
                canCheckOnLine = true;
                break;
            case 27:
                statusNew = leadingInt(model.info_value);
                canCheckOnLine = true;
                break;
            case 39:
                type = 39;
                nowValue = model.info_value;
                oldValue = model.info_value;
                break;
            default:
                break;
        }
        // The move must follow the switch, which still reads info_value. Fields without a named
        // member are kept here as well.
        field_results.push_back(std::move(model));
    }
    return *this;
}

// Fills only the list; retCode and seq keep what the constructor was given.
IMSelectUserInfoRespModel& IMSelectUserInfoRespModel::objectModelWithPb(const CUserQueryResp& pb) {
    user_results.clear();
    user_results.reserve(static_cast<size_t>(pb.user_results_size()));
    for (const auto& result : pb.user_results()) {
        IMUserQueryResultsModel model;
        model.objectModelWithPb(result);
        user_results.push_back(std::move(model));
    }
    return *this;
}

CUserLastContactsReq IMCUserLastContactsReq::cUserLastContactsReqPbContent() const {
    CUserLastContactsReq pb;
    pb.set_pagenum(static_cast<uint32_t>(pageNum));
    pb.set_pagesize(static_cast<uint32_t>(pageSize));
    return pb;
}

IMUserLastContactInfoModel& IMUserLastContactInfoModel::createFromCContactInfo(const CContactInfo& pb) {
    uid = static_cast<int64_t>(pb.uid());
    status = static_cast<int32_t>(pb.status());
    account = wireTextOrEmpty(pb.account());
    nickName = wireTextOrEmpty(pb.nickname());
    fromUid = static_cast<int64_t>(pb.fromuid());
    msgTimeStamp = static_cast<int64_t>(pb.msgtimestamp());
    msgId = static_cast<int64_t>(pb.msgid());
    msgContent = wireTextOrEmpty(pb.msgcontent());
    return *this;
}

CContactInfo IMUserLastContactInfoModel::contactInfoPbContent() const {
    CContactInfo pb;
    pb.set_uid(static_cast<uint64_t>(uid));
    pb.set_status(static_cast<uint32_t>(status));
    pb.set_fromuid(static_cast<uint64_t>(fromUid));
    pb.set_msgtimestamp(static_cast<uint64_t>(msgTimeStamp));
    pb.set_msgid(static_cast<uint64_t>(msgId));
    // Empty text is left unset in the message, whereas the numbers above are set even when 0.
    if (!account.empty()) pb.set_account(account);
    if (!nickName.empty()) pb.set_nickname(nickName);
    if (!msgContent.empty()) pb.set_msgcontent(msgContent);
    return pb;
}

IMCUserLastContactsResp& IMCUserLastContactsResp::createFromCUserLastContactsResp(const CUserLastContactsResp& pb) {
    contactInfos.clear();
    contactInfos.reserve(static_cast<size_t>(pb.contactinfos_size()));
    for (const auto& info : pb.contactinfos()) {
        IMUserLastContactInfoModel model;
        model.createFromCContactInfo(info);
        contactInfos.push_back(std::move(model));
    }
    return *this;
}

CStatisTessQueryReq IMTesselTeamReqModel::tesselTeamReq() const {
    CStatisTessQueryReq pb;
    pb.set_message_type(1);
    // Read when the body is built, so the request carries the industry selected at that moment.
    pb.set_industry_id(static_cast<uint32_t>(IMMemMgr::sharedInstance().userSelectedIndustryId));
    return pb;
}

IMTesselTeamRespModel& IMTesselTeamRespModel::createFromCStatisTessQueryResp(const CStatisTessQueryResp& pb) {
    messageContent = wireTextOrEmpty(pb.message_content());
    return *this;
}

CMsgGetOnlineNewReq IMCMsgGetOnlineNewReq::cMsgGetOnlineNewReqPbContent() const {
    CMsgGetOnlineNewReq pb;
    pb.set_to_uid(static_cast<uint64_t>(toUid));
    pb.set_msg_count(static_cast<uint32_t>(msgCount));
    pb.set_start_time_stamp(static_cast<uint32_t>(startTimeStamp));
    for (const auto& entry : msgTimeMsgId) pb.add_msg_time_msg_id(entry);
    return pb;
}

IMCOnlineMsgDataNew& IMCOnlineMsgDataNew::createFromCOnlineMsgDataNew(const COnlineMsgDataNew& pb) {
    fromUid = static_cast<int64_t>(pb.from_uid());
    msgContent = wireTextOrEmpty(pb.msg_content());
    timeStamp = static_cast<int32_t>(pb.time_stamp());
    msgId = static_cast<int64_t>(pb.msg_id());
    return *this;
}

// A repeated call replaces the earlier messages, and a reply with no entries leaves the list
// empty.
IMCMsgGetOnlineNewResp& IMCMsgGetOnlineNewResp::createFromCMsgGetOnlineNewResp(const CMsgGetOnlineNewResp& pb) {
    msgData.clear();
    msgData.reserve(static_cast<size_t>(pb.msg_data_size()));
    for (const auto& entry : pb.msg_data()) {
        IMCOnlineMsgDataNew model;
        model.createFromCOnlineMsgDataNew(entry);
        msgData.push_back(std::move(model));
    }
    return *this;
}
