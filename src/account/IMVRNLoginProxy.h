#pragma once

#include "foundation/Value.h"

#include <functional>
#include <optional>
#include <string>

// The security-token app login's two passport requests: the accounts of a telephone number
// and the ticket of one of them. No state of its own.
class IMVRNLoginProxy {
public:
    static constexpr const char* kUserListPath = "/app/vrnlogin_userlist";
    static constexpr const char* kTicketPath = "/app/vrnlogin";
    static constexpr const char* kDefaultMessage = "登录失败，请稍后重试";
    static constexpr const char* kNumberSign = "\xEF\xBC\x83";  // U+FF03, joins number and password

    // On success the reply's data dictionary and true; on failure the message text and false.
    using ReqBlock = std::function<void(const fd::Value& result, bool success)>;

    void startVRNLoginSecretcodeReqBlock(const std::string& mobile, const std::string& secretCode, ReqBlock block);
    void startVRNLoginTokenReqBlock(const std::optional<std::string>& userId, const std::optional<std::string>& token,
                                    ReqBlock block);

    // What a reply means (exposed for the screens' tests).
    static std::pair<fd::Value, bool> readReply(const fd::Value& reply);

    // After the ticket reply: the user state takes the account and the ticket, and the login
    // proxy logs in with them.
    static void loginWithTicketData(const fd::Value& data, const std::string& userId, const std::string& userName);

private:
    static void send(const std::string& path, const fd::Value& parameters, ReqBlock block);
};
