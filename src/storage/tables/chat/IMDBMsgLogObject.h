#pragma once

#include "storage/proxy/IMDataBaseModelObject.h"

#include "foundation/Value.h"

#include <cstdint>
#include <optional>

// One row of cloudMsgLog: a chat message sent, received or shown as a local tip.
class IMDBMsgLogObject : public IMDataBaseModelObject {
public:
    // postid "", msgid the creation time in milliseconds, msg_timestamp those milliseconds / 1000.
    IMDBMsgLogObject();
    // An empty row, as keyed decoding makes before reading its keys.
    struct Empty {};
    explicit IMDBMsgLogObject(Empty) {}

    OptString uid;
    OptString msgid;
    OptString content;
    bool isrecrived = false;
    bool islocalmsg = false;
    int64_t send_status = 0;
    bool isreaded = false;
    OptString postid;
    int64_t post_status = 0;
    int32_t msg_timestamp = 0;

    bool isLocalMsg() const { return islocalmsg; }
    int64_t uid_64() const;

    // Keyed coding: uid, msgid, content, isrecrived, send_status, isreaded.
    fd::Value encodeWithCoder() const;
    static IMDBMsgLogObject initWithCoder(const fd::Value& coder);
};
