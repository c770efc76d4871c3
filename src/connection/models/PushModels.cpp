/*
 * Copies pushed system messages and reminders from their wire form into models. Text that is not
 * UTF-8 becomes empty, so the item's other fields still arrive. A reminder can also be built from
 * an already converted chat message.
 */
#include "connection/models/PushModels.h"

IMPushMessageModel& IMPushMessageModel::objectModelWithPb(const CPushMsgPBContent& pb) {
    pid = static_cast<int32_t>(pb.pid());
    cid = static_cast<int32_t>(pb.cid());
    time = static_cast<int32_t>(pb.time());
    msgTtl = static_cast<int32_t>(pb.msg_ttl());
    msgType = static_cast<int32_t>(pb.msg_type());
    msgId = static_cast<int64_t>(pb.msg_id());
    msgData = wireTextOrEmpty(pb.msg_data());
    return *this;
}

void IMRemindModel::objectModelWithPb(const CWebRemindContent& pb) {
    fromUid = static_cast<int64_t>(pb.from_uid());
    toUid = static_cast<int64_t>(pb.to_uid());
    time = static_cast<double>(pb.time());
    remindType = static_cast<int32_t>(pb.remind_type());
    remindData = wireTextOrEmpty(pb.remind_data());
    cateInfo = wireTextOrEmpty(pb.cate_info());
}

// The message's retCode and seq are not carried over, and cateInfo stays empty because the chat
// layout gives no value for it.
IMRemindModel IMRemindModel::fromMessage(const IMMessageModel& message) {
    IMRemindModel remind;
    remind.time = message.time;
    remind.fromUid = message.fromUid;
    remind.toUid = message.toUid;
    remind.remindType = message.msgType;
    remind.remindData = message.msgData;
    return remind;
}
