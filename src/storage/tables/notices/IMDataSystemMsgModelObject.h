#pragma once

#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>

// One system notice of the systemmessage table.
class IMDataSystemMsgModelObject : public IMDataBaseModelObject {
public:
    double datetime = 0;  // not stored
    bool state = false;
    int32_t pid = 0;
    int32_t cid = 0;
    double time = 0;
    int32_t msgTtl = 0;
    int32_t msgType = 0;
    int64_t msgId = 0;
    OptString msgData;
    OptString ext1;
    OptString ext2;
    OptString ext3;
};
