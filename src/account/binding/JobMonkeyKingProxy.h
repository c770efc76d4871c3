#pragma once
#include "foundation/Value.h"
#include <functional>
#include <optional>
#include <string>

// The phone binding's requests: the phone check and the validation SMS (their own services),
// the binding SMS and its picture code (the passport, over https). No state between calls;
// each block runs once on the main thread with a result and a success flag (on failure the
// reply dictionary, or a text to show).
class JobMonkeyKingProxy {
public:
    using ReqBlock = std::function<void(const fd::Value& result, bool success)>;
    static constexpr const char* kNetworkText = "网络有问题，请稍后重试";
    static constexpr const char* kCheckPath = "/repo/checkphoneV2";
    static constexpr const char* kCaptchaPath = "/captcha/getV2";
    static constexpr const char* kPassportCodePath = "mobile/getcode";
    static constexpr const char* kPassportPicturePath = "validcode/get";

    void reqCaptchaCheckPhoneDispcityidIsAlteredReqBlock(const std::string& phone, const std::string& dispcityid,
                                                         bool isAltered, ReqBlock block);
    void reqCaptchaGetCodeWithPhoneEncryptedKeyReqBlock(const std::string& phone, const std::string& encryptedKey,
                                                        ReqBlock block);
    void reqPassportGetCodeWithTelphoneValidcodeVcodekeyReqBolck(const std::string& rsaPhone,
                                                                 const std::optional<std::string>& validcode,
                                                                 const std::optional<std::string>& vcodekey,
                                                                 ReqBlock block);
    void reqPassportGetCodeWithTelphoneReqBlock(const std::string& rsaPhone, ReqBlock block);
    void reqPassportGetImageCodeWithVcodekeyReqBlock(const std::string& vcodekey, ReqBlock block);
};

// Enciphers a telephone number for the passport as passwords are (PKCS#1 v1.5, lower-case hex).
class JobRSAForMonkeyKing {
public:
    // Empty when the certificate gives no key.
    std::string encryptTelphone(const std::string& phone) const { return rsaEncryptString(phone); }
    std::string rsaEncryptString(const std::string& text) const;
};
