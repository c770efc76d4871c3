/*
 * Builds a local message row, already marked read and received, from a chat's user id and its
 * resume. Without a resume only the id and flags are set.
 */
#include "chat/screen/ChatBusinessData.h"

#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageBellModel.h"

#include <memory>

IMDBMsgLogObject ChatBusinessData::dealBussinessDataAndType(const IMChatInputParamModel& param, int32_t type) {
    IMDBMsgLogObject row;
    row.uid = std::to_string(param.uid_int64());  // only the decimal form of the 64-bit id
    row.isreaded = true;
    row.isrecrived = true;
    row.islocalmsg = true;
    auto* job = std::any_cast<std::shared_ptr<IMChatResumeModel>>(&param.dataObj);
    if (!job || !*job) return row;
    if (auto body = IMUIMessageBellModel::createBellWithSourseTypeAndModel(type, **job)) row.content = *body;
    const std::string tid = (*job)->tid.value_or("");
    if (!tid.empty()) {
        row.postid = tid;
        // A tid of "57" gives "00157"; an empty one leaves postid and msgid untouched.
        row.msgid = "001" + tid;
    }
    return row;
}
