#pragma once

#include "wire/im_base.pb.h"

#include <cstdint>
#include <memory>

// One packet record: the envelope going out or coming in, its header command, its sequence
// number and the dates its time-out is measured by.
struct MessageModel {
    int32_t seq = 0;
    int32_t msgType = 0;  // header command: 2, 3, 4 or 5
    CProtocolClientReq req;
    CProtocolServerResp resp;
    double sendDate = 0;
    double curDate = 0;
    int32_t curNum = 0;
    int32_t repeatNum = 0;
};

using MessageModelPtr = std::shared_ptr<MessageModel>;
