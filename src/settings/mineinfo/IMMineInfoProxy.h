#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMMineInfoModel;

// Fetches my information ("/comm/userinfo?faceneed=1" on the web API). Each caller makes a
// proxy of its own; the request holds the block until it has run. Main thread only.
class IMMineInfoProxy {
public:
    static constexpr const char* kPath = "/comm/userinfo?faceneed=1";

    // The record on success; on failure no record and, for a failed request, its message.
    struct Result {
        std::shared_ptr<IMMineInfoModel> info;
        std::optional<std::string> errorMessage;
    };
    using RespBlock = std::function<void(const Result& result, bool success)>;

    void IMGetMineInfoWithRespBlock(RespBlock block);

    // What a parsed reply gives; nullopt for a reply that is no dictionary (no block then).
    static std::optional<std::pair<std::shared_ptr<IMMineInfoModel>, bool>> readReply(const fd::Value& reply);
};
