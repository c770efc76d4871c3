/*
 * Turns the partner's uid text into a number.
 */
#include "chat/model/IMChatInputParamModel.h"

#include "base/ValueReading.h"

int64_t IMChatInputParamModel::uid_int64() const {
    if (!uid || uid->empty()) return 0;
    return ValueReading::textLongLongValue(*uid);
}
