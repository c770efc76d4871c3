#pragma once

#include "storage/proxy/IMDataBaseModelObject.h"

#include "foundation/Value.h"

#include <cstdint>

// One recent contact; its unread count and last message text come from cloudMsgLog.
class IMDataBaseContactObject : public IMDataBaseModelObject {
public:
    OptString uid;
    int64_t tid = 0;
    OptString account;
    OptString nickname;
    int64_t validated = 0;
    OptString monicker;
    double timestamp_friend = 0;
    double time_contacts = 0;
    int64_t noReadedCount = 0;
    OptString lastMsgContent;
    OptString subTitle = std::string();
    OptString inter;

    int64_t uid_int64() const;

    // Keyed archiving of uid, account, nickname and time_contacts only.
    fd::Value encodeWithCoder() const;
    static IMDataBaseContactObject initWithCoder(const fd::Value& coder);
};
