#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the social login asks of the login screen; both optional.
class IM3rdLoginProxyDelegate {
public:
    virtual ~IM3rdLoginProxyDelegate() = default;
    // One of the two names is given: the bound account's, or the newly registered one's.
    virtual void authSuccessWith3rdUidTypeBindUserNameNewUserName(const std::string& uid, int32_t type,
                                                                  const std::optional<std::string>& bindUserName,
                                                                  const std::optional<std::string>& newUserName) {}
    virtual void login3rdFailedMessage(int32_t code, const std::string& message) {}
};

// Logs in with a QQ, WeChat or Sina Weibo account: the kit's authorisation, the binding check,
// registration or binding, the ticket, then the hand-over to the login proxy. Login types 1 QQ,
// 2 WeChat, 3 Sina Weibo. Main thread only; a pending request keeps the proxy alive.
class IM3rdLoginProxy : public std::enable_shared_from_this<IM3rdLoginProxy> {
public:
    static constexpr int kKitQQ = 6;
    static constexpr int kKitWeChat = 22;
    static constexpr int kKitWeibo = 1;

    static std::shared_ptr<IM3rdLoginProxy> create();

    static void initShareLoginKit();
    static bool hasAuthorizedWithType(int32_t type);
    static void logoutAll3rdAccount();
    // The kit code and shown name of a login type (none outside 1..3).
    static std::optional<int> shareTypeOf(int32_t type);
    static std::optional<std::string> platformNameOf(int32_t type);

    int32_t curLoginType = 0;
    std::optional<std::string> curUid;
    std::optional<std::string> curNickName;
    std::optional<std::string> curToken;
    std::optional<std::string> newQvAccount, newQvUid;
    std::optional<std::string> oldQvAccount, oldQvUid;
    int32_t userIndustryId = 0;
    std::optional<std::string> bindedUserName;
    std::optional<std::string> curPPU;
    std::optional<std::string> normalUid;
    std::weak_ptr<IM3rdLoginProxyDelegate> delegate;

    void start3rdLoginWithType(int32_t type);
    void chooseIndustry(int32_t industryId);
    void bindNewAccountUserIndustry(const std::string& account, int32_t industryId);
    void bindQvAccountPasswordUserIndustry(const std::string& account, const std::string& password, int32_t industryId);
    void logout3rdAccount();
    std::optional<int> getShareType() const { return shareTypeOf(curLoginType); }
    std::optional<std::string> get3rdPlatformName() const { return platformNameOf(curLoginType); }

    void login3rdFlowControllerWithObject(int step, const fd::Value& object = fd::Value());
    void login3rdFlowFailedWithErrorCode(const std::string& message, int32_t code);

    void startAuth3rdPlatform();
    void getWeixinUnionId();
    void checkBind();
    void registerNewQvAccount();
    void bindQvAccountByQvUid(const std::string& uid);
    void getPPUBy3rdUid();
    void checkUserIndustry();

private:
    IM3rdLoginProxy() = default;
    void authorisationFailed();
    std::string platformName() const { return get3rdPlatformName().value_or(""); }
};
