#pragma once
#include <functional>
#include <optional>
#include <string>

// The passport's password recovery: an SMS code to the registered phone, its check (which
// answers a one-time token), the new password, or a reset e-mail. Keeps nothing between calls;
// each block runs once on the main thread.
class IMFindPwdProxy {
public:
    using RespBlock = std::function<void(const std::optional<std::string>& text, bool success)>;

    static constexpr const char* kSmsPath = "/forget/mclient/forgetbymobile";
    static constexpr const char* kCheckPath = "/forget/mclient/checkmobilecode";
    static constexpr const char* kResetPath = "/forget/mclient/resetpassword";
    static constexpr const char* kEmailPath = "/forget/mclient/forgetbyemail";

    void getMobilePhoneVerCodeRespBlock(const std::string& phone, RespBlock block);
    void checkMobilePhoneVerCodeMobilePhoneRespBlock(const std::string& code, const std::string& phone, RespBlock block);
    void resetPasswordMobilePhoneTokenStringRespBlock(const std::string& password, const std::string& phone,
                                                      const std::string& token, RespBlock block);
    void resetPwdByEmailRespBlock(const std::string& email, RespBlock block);

    // The request check code: 8 lower-case hex digits from index 8 of the MD5 of
    // "forget", the device identifier, "4" and the passport's suffix.
    static std::string checkCode();
};
