#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// The passport login request as every caller sends it, and what its refusal codes mean.
class PassportForm {
public:
    static constexpr const char* kLoginPath = "/pso/domclientunionlogin";
    static constexpr const char* kSourceLogin = "kestrow-ios";  // the login proxy
    static constexpr const char* kSourceApp = "app-ios";        // social binding, passport proxy
    static constexpr const char* kGenericFailure = "登录失败，请稍后再试";

    // The 8 lower-case hex digits from index 8 of md5(account + device + "1" + suffix).
    static std::string vcode(const std::string& account, const std::string& deviceId);
    // The nine form fields; `p3` is already enciphered.
    static fd::Value parameters(const std::string& account, const std::string& deviceId, const std::string& p3,
                                const std::string& source);
    static std::string url();

    struct Refusal {
        std::string message;
        int32_t delegateCode = -1;     // -2 for the account-risk refusals
        std::string alertDefault;      // non-empty when the account-risk alert follows
    };
    // The login's reading of a refusal (no code or an unlisted one gives the generic text).
    static Refusal refusalForCode(std::optional<int64_t> code);
    // The listed codes' texts alone.
    static std::optional<std::string> listedMessage(int64_t code);

    // The reply's "code" when it is a number (or a numeric text).
    static std::optional<int64_t> codeOf(const fd::Value& reply);
    // A text that is not empty, "NULL" in any case or "(null)".
    static bool isUsableText(const fd::Value& value);
};
