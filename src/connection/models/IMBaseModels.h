#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Base of every request sent on the messaging connection. seq -1 lets the connection's
// counter choose; a caller's own number travels beside the packet's (see IMSocketManager).
class IMBaseReqModel {
public:
    virtual ~IMBaseReqModel() = default;
    int32_t seq = -1;
};

// Base of every reply or pushed item: the reply envelope's code and sequence number.
class IMBaseRespModel {
public:
    IMBaseRespModel() = default;
    IMBaseRespModel(int64_t retCode, int32_t seq) : retCode(retCode), seq(seq) {}
    virtual ~IMBaseRespModel() = default;

    int64_t retCode = 0;
    int32_t seq = 0;
};

// Wire text as the models read it: cut at the first zero byte; text that is not UTF-8 gives none.
std::optional<std::string> wireText(std::string_view bytes);
// The same, with none read as empty text.
std::string wireTextOrEmpty(std::string_view bytes);
