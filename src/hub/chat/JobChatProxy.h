#pragma once

#include "net/JobRequestBaseProxy.h"

#include <functional>
#include <memory>
#include <string>

// The interview invitation sent from a conversation (recruiting publish host).
class JobChatProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobChatProxy> {
public:
    // The reply's "result" (or the request's message) and whether the server took the request.
    using Block = std::function<void(const fd::Value& result, bool success)>;
    static constexpr const char* kPath = "/tessel/sendinvitation";

    static std::shared_ptr<JobChatProxy> create();

    // Sends the caller's parameters unchanged.
    void updateChatInterViewReqBlockWithParams(Block block, const fd::Value& params);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string updateChatInterURL;

private:
    JobChatProxy() = default;
};
