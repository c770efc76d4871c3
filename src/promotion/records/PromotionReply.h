#pragma once

#include "foundation/Value.h"

#include <functional>
#include <string>

// The envelope of the promotion replies: respCode (0 or missing = success), errMsg, respData.
namespace PromotionReply {
bool succeeded(const fd::Value& reply);
std::string errMsg(const fd::Value& reply);
// respData, or null.
fd::Value respData(const fd::Value& reply);
// The text shown for a transport failure.
std::string systemError();

// One JSON request under the web API base; the reply (null when empty) or the transport
// failure reaches the blocks on the main thread.
void send(const std::string& method, const std::string& url, const fd::Value& parameters,
          std::function<void(const fd::Value& reply)> success, std::function<void()> failure);
}  // namespace PromotionReply
