#pragma once

#include "net/HttpError.h"
#include "net/KdHTTPClient.h"
#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Requests that tie a social-platform identity to an account of the service, each a single
// request; no state of its own. The login proxy sends them with the plain client (no common
// parameters, no ticket cookie), the social login with the app's client.
class LoginPassPortProxy {
public:
    explicit LoginPassPortProxy(bool appClient = false) : appClient_(appClient) {}

    static constexpr const char* kGetPPUPath = "/comm/thirdlogin/getppu";
    static constexpr const char* kCheckBindPath = "/comm/thirdlogin/checkbind";
    static constexpr const char* kRegisterPath = "/comm/thirdlogin/register";
    static constexpr const char* kBindPath = "/comm/thirdlogin/bind";
    static constexpr const char* kWeChatUserInfoPath = "/sns/userinfo";

    using TicketBlock = std::function<void(const std::optional<std::string>& ticket)>;
    using ReplyBlock = std::function<void(const fd::Value& reply)>;
    using FailureBlock = std::function<void(const HttpError& error)>;
    using OperationFailureBlock = std::function<void(const KdHTTPClient::Operation&, const HttpError&)>;
    using OperationReplyBlock = std::function<void(const KdHTTPClient::Operation&, const fd::Value&)>;

    // md5 of the open id followed by the ticket word.
    static std::string ticketDigest(const std::string& openId);

    // The ticket of a platform account: a non-empty cut "ppu", else none.
    void getPPUAnd3rdType(const std::string& openId, int64_t type, TicketBlock success, FailureBlock failure);
    // The same request with its reply as it came.
    void getPPUReplyAnd3rdType(const std::string& openId, int64_t type, ReplyBlock success, FailureBlock failure);
    void checkBindAnd3rdType(const std::string& openId, int64_t type, ReplyBlock success, FailureBlock failure);
    // Parameters end at the first one without a value.
    void registerNewQvAccount(const std::string& openId, int64_t type, const std::optional<std::string>& nickName,
                              const std::optional<std::string>& accessToken, ReplyBlock success,
                              FailureBlock failure);
    void bindQvAccount(const std::string& uid, const std::string& openId, int64_t type,
                       const std::optional<std::string>& accessToken, ReplyBlock success, FailureBlock failure);
    // WeChat's own API host: a plain request with nothing of ours in it.
    void getWeixinUnionId(const std::string& openId, const std::string& accessToken, ReplyBlock success,
                          OperationFailureBlock failure);
    // The passport login for an account other than the running login's ("source" "app-ios").
    void getPPUFromPassportQvcom(const std::string& account, const std::string& password, const std::string& deviceId,
                                 OperationReplyBlock success, FailureBlock failure);

    // The reply body of a failed request as JSON, when it had one.
    static fd::Value failedReplyBody(const KdHTTPClient::Operation& operation);

private:
    std::shared_ptr<KdHTTPClient> client(const std::string& url, const fd::Value& parameters) const;
    void request(const std::string& url, const std::string& method, const fd::Value& parameters, ReplyBlock success,
                 FailureBlock failure) const;
    static void send(const std::shared_ptr<KdHTTPClient>& client, const std::string& method,
                     OperationReplyBlock success, OperationFailureBlock failure);
    bool appClient_ = false;
};
