#pragma once

#include "account/IMLoginProxyDelegate.h"
#include "connection/manager/IMSocketDelegates.h"
#include "connection/server/IMConnectProxy.h"
#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class IM3rdLoginProxy;
class IMHTTPRequestOperation;
class IMOfflineMsgProxy;
class IMPublicDatabaseManageObject;
struct IMZPVipInfoModel;
namespace fd {
class Timer;
struct Notification;
}  // namespace fd
namespace ui {
class TabBarController;
class ViewController;
}  // namespace ui

inline constexpr const char* kNotificationLoginSucceed = "notification_login_succeed";
inline constexpr const char* kNotificationSocketLoginSucceed = "notification_socket_login_succeed";
inline constexpr const char* kNotificationRecommend = "notification_recommend";

// The one object that logs the user in: account and password (passport ticket), a ticket from
// the security-token app, or a social-platform account, all through one numbered step machine
// that ends with the login on the messaging connection. It also keeps the connection alive,
// reconnects, logs out and carries out the kick-out. Main thread only.
class IMLoginProxy : public IMSocketManagerLoginDelegate,
                     public IMConnectStatusDelegate,
                     public std::enable_shared_from_this<IMLoginProxy> {
public:
    enum Status : int64_t {
        kStatusLoggingIn = 1,
        kStatusLoggedIn = 2,
        kStatusReLoggingIn = 3,
        kStatusOffline = 4,
        kStatusConnecting = 5,
        kStatusConnectFailed = 7,
    };
    enum LoginType : int64_t { kLoginAccount = 0, kLoginVRN = 1, kLogin3rd = 2 };
    static constexpr double kKeepAliveFirst = 1.0;
    static constexpr double kKeepAliveInterval = 20.0;
    static constexpr double kReconnectDelay = 1.0;
    static constexpr double kKickoutDelay = 0.1;
    static constexpr double kDisconnectDelay = 0.1;
    static constexpr int32_t kRetryLimit = 999998;  // failures before the bar instead of a retry
    static constexpr int kHintViewTag = 10086;
    static constexpr const char* kVipInfoPath = "/doduzor/forwarding/getuserinfo2";

    static IMLoginProxy& shareInstance();
    ~IMLoginProxy() override;

    std::weak_ptr<IMLoginProxyDelegate> delegate;
    int64_t currentStatus = kStatusOffline;
    bool bIsVRNLogin = false;
    std::optional<std::string> ppuOfVRN;
    std::optional<std::string> uidVRN;
    bool bIs3rdLogin = false;
    std::optional<std::string> ppuOf3rd;
    std::optional<std::string> uid3rd;
    int32_t type3rd = 0;
    std::shared_ptr<IM3rdLoginProxy> login3rdProxy;
    std::optional<std::string> uidNormal;
    std::optional<std::string> curUserName;
    std::optional<std::string> curPwd;
    int32_t curCtg = 0;
    bool curRemember = false;
    int32_t nRetryTimes = 0;
    std::shared_ptr<IMPublicDatabaseManageObject> publicDBMgr;
    std::shared_ptr<IMOfflineMsgProxy> offlineMsgProxy;
    bool bShowNetworkErrorHint = false;

    // Set by the app shell: the token-app login screen's hideLoading, the desk's tab bar
    // controller (none before the desk), and which tab roots carry the no-network bar.
    std::function<void()> vrnLoginHideLoading;
    std::function<std::shared_ptr<ui::TabBarController>()> mainTabVC;
    std::function<bool(const ui::ViewController&)> showsNetworkHint;

    // Entry points.
    void userLoginPasswordCategoryRememberFlag(const std::string& account, const std::string& password,
                                               int32_t category, bool remember);
    void userVRNLoginUidUserName(const std::string& ppu, const std::string& uid, const std::string& userName);
    void userLoginUid3rdUidTypeIndustryIdUserNameLogin3rdProxy(const std::string& ppu, const std::string& uid3rd,
                                                               const std::string& uid, int32_t type,
                                                               int32_t industryId, const std::string& userName,
                                                               std::shared_ptr<IM3rdLoginProxy> proxy);
    void userReLogin();
    void userLogout();
    void userDisconnect();
    UserInfoRows loginedUserInfo();
    UserInfo3rdRows logined3rdUserInfo();
    // Both kinds of remembered account, read through one manager of the shared file.
    std::pair<UserInfoRows, UserInfo3rdRows> loginedUsers();
    static fd::Value industryDataArray();

    // Feature switches.
    void check3rdLoginSwitchByVersionRespBlock(const std::string& version, std::function<void(bool)> block);
    void checkQvPayByVersion(const std::string& version);

    // The step machine.
    void loginFlowControllerWithObject(int64_t step, const fd::Value& object = fd::Value());
    int64_t curFlowStatus() const { return curFlowStatus_; }
    int64_t curLoginType() const { return curLoginType_; }
    std::string getUserID() const;
    void saveSuccedUserInfo();
    void loginFlowSucceed();
    void loginFlowFailedWithErrorCode(const std::string& message, int32_t code, int64_t refusalCode = 0);
    void updateLocalUserData(const IMUserLoginRespModel& model);
    void updateAutoLogin(bool on);
    // A refusal of the login on the connection that no retry can mend: the account's own
    // (password, account, name, version), and for a token-app login the ticket's, since that
    // ticket cannot be renewed.
    static bool isPermanentRefusal(int64_t refusalCode, int64_t loginType);

    // Tickets.
    static std::optional<std::string> parsePPUString(const std::string& setCookie);
    void getPPUFromPassportQvcom(bool flag);
    void getPPUBy3rdUid(bool flag);
    void getPPU(bool flag);

    // Membership.
    void getDoduzorVipInfo();
    void cacheZPVIPInfoModelWithDict(const fd::Value& dict);
    std::shared_ptr<IMZPVipInfoModel> getModelWithZPVIPInfo();
    std::string getZPVIPInfoCacheKey(const std::optional<std::string>& uid) const;
    static std::shared_ptr<IMZPVipInfoModel> vipInfoModelWithDictionary(const fd::Value& dict);

    // The connection.
    void socketHandleProcess();
    void startSocketLogin();
    void startGetOfflineMsg();
    void getOfflineMsgCompleted();
    void notifyNewRecommendMsg(const fd::Notification& note);
    void startKeepLive();
    void stopKeepLive();
    bool isKeepLiveRunning() const { return keepLiveTimer_ != nullptr; }
    void timerEventFunc(fd::Timer& timer);
    void autoReconnect();
    void showNetwordErrorHint();
    void hideNetwordErrorHint();
    void notifyUserKickout();
    void delayToNotifyUserKickout();

    // IMSocketManagerLoginDelegate
    void userLogin(IMSocketManager& manager, int64_t code, const IMUserLoginRespModel& resp) override;
    void userLoginTimeOut(IMSocketManager& manager) override;
    // IMConnectStatusDelegate
    void connectSucceed() override;
    void connectFailed(const std::optional<std::string>& text) override;
    void hasAvailableNetwork() override;

    // Back to the state right after creation (delegates registered again).
    void resetForTesting();

private:
    enum class PassportMode { Login, Refresh, Renew };

    IMLoginProxy() = default;
    void start();
    void registerDelegates();
    // A new run of this kind begins.
    void beginRun(LoginType kind);
    // The user state, the local user row and the stored auto-login take the logged-in user.
    void takeUser(const IMUserLoginRespModel& model);
    void sendPassportLogin(PassportMode mode);
    void handlePassportReply(PassportMode mode, uint64_t run, const std::shared_ptr<IMHTTPRequestOperation>& operation, const fd::Value& reply);
    void showAccountRiskAlert(const std::string& text, const fd::Value& url);
    void membershipStatusTest();
    void useCachedMembership();
    void renewTicketIfCleared();
    std::shared_ptr<IMPublicDatabaseManageObject> openPublicDB();

    int64_t curFlowStatus_ = 6;
    // Counts the runs begun (entry points and re-logins), so a late passport reply can tell
    // whether its run is still the current one.
    uint64_t runSerial_ = 0;
    // Set by a logout (the user's or a kick-out) until the next login: a returning network
    // then only hides the bar.
    bool loggedOut_ = false;
    int64_t curLoginType_ = kLoginAccount;
    std::shared_ptr<fd::Timer> keepLiveTimer_;
    fd::ObserverToken newOfflineObserver_, offlineDoneObserver_, kickoutObserver_, recommendObserver_;
};
