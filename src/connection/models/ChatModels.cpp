/*
 * Converts chat models to and from their protobuf messages. Ids are signed in the models and
 * unsigned on the wire; the 64-bit casts keep the bits, so an id survives the round trip. Outgoing
 * messages fill only part of the fields, so one rebuilt from its own request has just those.
 */
#include "connection/models/ChatModels.h"

#include <cmath>

CMsgPBContent IMMessageModel::msgPBContent() const {
    CMsgPBContent pb;
    if (!msgData.empty()) pb.set_msg_data(msgData);
    pb.set_from_uid(static_cast<uint64_t>(fromUid));
    pb.set_to_uid(static_cast<uint64_t>(toUid));
    pb.set_msg_id(static_cast<uint64_t>(msgId));
    double t = std::trunc(time);
    // Fractions are cut, and negative, infinite or NaN times become 0, since casting them to
    // unsigned is undefined: 12.9 gives 12, -3 gives 0.
    pb.set_time(t > 0 && std::isfinite(t) ? static_cast<uint64_t>(t) : 0);
    // Types below 1 are sent as 1.
    pb.set_msg_type(static_cast<uint32_t>(msgType >= 1 ? msgType : 1));
    pb.set_from_source_type(14);
    return pb;
}

// Leaves seq untouched, so the caller has to set it.
IMMessageModel& IMMessageModel::objectModelWithPb(const CMsgPBContent& pb) {
    fromUid = static_cast<int64_t>(pb.from_uid());
    toUid = static_cast<int64_t>(pb.to_uid());
    time = static_cast<double>(pb.time());
    msgId = static_cast<int64_t>(pb.msg_id());
    msgData = wireTextOrEmpty(pb.msg_data());
    msgType = static_cast<int32_t>(pb.msg_type());
    time32 = static_cast<int32_t>(pb.time32());
    fromSourceType = static_cast<int32_t>(pb.from_source_type());
    vcode_session = wireTextOrEmpty(pb.vcode_session());
    vcode_ustring = wireTextOrEmpty(pb.vcode_ustring());
    notice_msg = wireTextOrEmpty(pb.notice_msg());
    to_name = wireTextOrEmpty(pb.to_name());
    return *this;
}

CMsgAckContent IMMsgAckContentModel::msgAckContent() const {
    CMsgAckContent pb;
    pb.set_from_uid(static_cast<uint64_t>(from_uid));
    pb.set_to_uid(static_cast<uint64_t>(to_uid));
    pb.set_ack_msgid(static_cast<uint64_t>(ack_msgid));
    pb.set_to_source_type(static_cast<uint32_t>(to_source_type));
    return pb;
}

IMMsgAckContentModel& IMMsgAckContentModel::objectModelWithPb(const CMsgAckContent& pb) {
    from_uid = static_cast<int64_t>(pb.from_uid());
    to_uid = static_cast<int64_t>(pb.to_uid());
    ack_msgid = static_cast<int64_t>(pb.ack_msgid());
    to_source_type = static_cast<int64_t>(pb.to_source_type());
    return *this;
}

// Copies the timestamp alone; code and number come from the constructor.
IMMsgSendTmpResp& IMMsgSendTmpResp::createFromCMsgSendTmpResp(const CMsgSendTmpResp& pb) {
    msgTimeStamp = static_cast<int32_t>(pb.msg_time_stamp());
    return *this;
}

IMMsgSendResp& IMMsgSendResp::createFromCMsgSendTmpResp(const CMsgSendTmpResp& pb) {
    msgTimeStamp = static_cast<int32_t>(pb.msg_time_stamp());
    return *this;
}
