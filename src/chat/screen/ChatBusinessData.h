#pragma once

#include "chat/model/IMChatInputParamModel.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"

#include <cstdint>

// The message proxy's business item as a chat row: a job card the conversation shows as
// received and read, kept on this device. It lives beside the chat's card models, which the
// connection cannot see.
class ChatBusinessData {
public:
    // Returned, not stored. A job with a tid names the row "001" + tid, so it is stored once.
    static IMDBMsgLogObject dealBussinessDataAndType(const IMChatInputParamModel& param, int32_t type);
};
