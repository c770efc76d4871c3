#pragma once
#include "foundation/Value.h"
#include <functional>
#include <optional>
#include <string>

// The passport's registration calls: the SMS code (with or without a picture code), the
// picture code and the registration itself. It keeps nothing; each block is called once on the
// main thread with a result and a success flag.
class IMRegisterProxy {
public:
    // Result: the reply's code (0 sent, 96 picture code wanted) on success, else its "msg" or
    // null. The picture request's result is [bytes, key].
    using RespBlock = std::function<void(const fd::Value& result, bool success)>;

    static constexpr const char* kSmsCodePath = "/appmobileauthcode/getcode";
    static constexpr const char* kPicturePath = "/validatecode";
    static constexpr const char* kRegisterPath = "/appmobilereg/do";
    static constexpr int kPictureWanted = 96;

    void getRegisterCodeRespBlock(const std::string& phone, RespBlock block);
    void getRegisterCodeImageCodeImageKeyRespBlock(const std::string& phone, const std::string& imageCode,
                                                   const std::string& imageKey, RespBlock block);
    void getRegImageCode(RespBlock block);
    void registerAccountPasswordVcodeRespBlock(const std::string& phone, const std::string& password,
                                               const std::string& vcode, RespBlock block);

    // The "PassportVerifyCode" value of a Set-Cookie text.
    static std::optional<std::string> parseImageKey(const std::string& setCookie);
};
