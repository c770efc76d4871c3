// The login proxy on the messaging connection: the login there, keep-alive, reconnection,
// logout, disconnection and the kick-out.
#include "account/IM3rdLoginProxy.h"
#include "account/IMLoginProxy.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Timer.h"
#include "shell/state/IMPushManager.h"
#include "shell/state/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"
#include "widgets/overlay/OverlaySupport.h"

namespace {

// The text of each refusal of the login on the connection. 401017 (the ticket not accepted)
// shows only when the ticket cannot be renewed.
std::string refusalText(int64_t code) {
    // Unlisted codes get the timeout text with the number attached, so code 500 ends in "(code:
    // 500)".
    auto& bundle = fd::Bundle::main();
    switch (code) {
    case 401011: return bundle.localizedString("password_error");
    case 401012: return bundle.localizedString("account_error");
    case 401013: return bundle.localizedString("invalid_cookie");
    case 401014: return bundle.localizedString("illegal_client_ip");
    case 401015: return bundle.localizedString("username_too_long");
    case 401016: return bundle.localizedString("client_version_too_old");
    case 401017: return bundle.localizedString("invalid_cookie");
    case 401018: return bundle.localizedString("session_error");
    default: return bundle.localizedString("login_message_timeout") + "(code: " + std::to_string(code) + ")";
    }
}

// The one refusal that userLogin may answer by asking for a ticket instead of ending the run.
constexpr int64_t kTicketNotAccepted = 401017;

}  // namespace

// Step 10. With the connection up, the login is sent at once; otherwise connecting starts and
// connectSucceed sends it later.
void IMLoginProxy::socketHandleProcess() {
    auto& connect = IMConnectProxy::sharedInstance();
    if (connect.isConnected()) {
        currentStatus = kStatusLoggingIn;
        startSocketLogin();
    } else {
        currentStatus = kStatusConnecting;
        connect.connetToServer();
    }
}

// Sends the ticket for token-app and third-party logins, and the name with the password for
// account logins. The values are read from the members at each call, so a ticket replaced in the
// meantime is used on the next attempt.
void IMLoginProxy::startSocketLogin() {
    IMUserLoginReqModel model;
    if (curLoginType_ == kLoginVRN) {
        model.ppu = ppuOfVRN;
    } else if (curLoginType_ == kLogin3rd) {
        model.ppu = ppuOf3rd;
    } else {
        model.username = curUserName;
        model.passwd = curPwd;
    }
    model.device_token = IMPushManager::shareInstance().deviceToken();
    model.client_version = IMVersionManager::shareInstance().nativeVersion();
    IMSocketManager::sharedInstance().userLogin(model);
}

void IMLoginProxy::userLogin(IMSocketManager&, int64_t code, const IMUserLoginRespModel& resp) {
    if (code == IMSocketManager::kLoginSuccess) {
        // The user and the logged-in status are set before memory data is prepared and the
        // notification is posted, so observers already find the new user in place.
        takeUser(resp);
        currentStatus = kStatusLoggedIn;
        startKeepLive();
        IMMemMgr::sharedInstance().prepareMemData();
        startGetOfflineMsg();
        fd::NotificationCenter::defaultCenter().post(kNotificationSocketLoginSucceed, nullptr);
        return;
    }
    // Offline is set before anything else is tried, as userReLogin starts a run from no other
    // status.
    currentStatus = kStatusOffline;
    IMConnectProxy::sharedInstance().disconnetToServer();
    // The token app's ticket cannot be renewed here: its refusal ends the run like the others.
    if (code == kTicketNotAccepted && curLoginType_ != kLoginVRN) {
        // The delegate is not told of this refusal here; the run goes on through getPPU.
        getPPU(false);
        return;
    }
    loginFlowFailedWithErrorCode(refusalText(code), -1, code);
}

// A timeout is not reported as a failure: the connection is dropped and step 10 starts over with
// the same credentials.
void IMLoginProxy::userLoginTimeOut(IMSocketManager&) {
    currentStatus = kStatusOffline;
    IMConnectProxy::sharedInstance().disconnetToServer();
    loginFlowControllerWithObject(10);
}

// ---- Keep-alive

void IMLoginProxy::startKeepLive() {
    // Stopping first keeps at most one timer alive when a second login succeeds. Started at 100.0,
    // the timer fires at 101, 121, 141 and so on.
    stopKeepLive();
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    keepLiveTimer_ = fd::Timer::scheduledAt(fd::clock().now() + kKeepAliveFirst, kKeepAliveInterval, true,
                                            [weak](fd::Timer& timer) {
                                                if (auto self = weak.lock()) self->timerEventFunc(timer);
                                            });
}

// May be called with no timer running. Clearing the member is what makes isKeepLiveRunning return
// false.
void IMLoginProxy::stopKeepLive() {
    if (keepLiveTimer_) keepLiveTimer_->invalidate();
    keepLiveTimer_.reset();
}

void IMLoginProxy::timerEventFunc(fd::Timer& timer) {
    // Ignores a tick from a timer that has been stopped or replaced; after stopKeepLive the member
    // is null and matches no timer.
    if (&timer != keepLiveTimer_.get()) return;
    IMConnectProxy::sharedInstance().connetKeepLive();
}

// ---- Connection callbacks

void IMLoginProxy::connectSucceed() {
    // Cleared on every successful connection, so the retry limit counts failures in a row.
    nRetryTimes = 0;
    startSocketLogin();
}

void IMLoginProxy::connectFailed(const std::optional<std::string>&) {
    currentStatus = kStatusConnectFailed;
    stopKeepLive();
    int32_t failures = nRetryTimes;
    nRetryTimes = failures + 1;
    // Compares the count before this failure: with 999998 earlier failures it still retries, with
    // 999999 it shows the bar and schedules nothing more.
    if (failures > kRetryLimit) {
        showNetwordErrorHint();
        return;
    }
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    // The name "autoReconnect" is the key by which userLogout and userDisconnect cancel this call;
    // it must be the same in all three places.
    fd::performAfterDelay(this, "autoReconnect", kReconnectDelay, [weak] {
        if (auto self = weak.lock()) self->autoReconnect();
    });
}

void IMLoginProxy::autoReconnect() {
    // The old connection is closed before a new one is opened. The outcome comes back through
    // connectSucceed or connectFailed, and the latter schedules the next try.
    currentStatus = kStatusConnecting;
    auto& connect = IMConnectProxy::sharedInstance();
    connect.disconnetToServer();
    connect.connetToServer();
}

// Codes not listed, such as 401014, count as temporary whatever the login type.
bool IMLoginProxy::isPermanentRefusal(int64_t refusalCode, int64_t loginType) {
    switch (refusalCode) {
    case 401011: case 401012: case 401015: case 401016: return true;
    // A ticket refused as invalid or for its session is refused again when sent again.
    case 401013: case 401018: return loginType == kLoginVRN || loginType == kLogin3rd;
    // Mirrors userLogin, which asks for a ticket on this code except for a token-app login; the
    // two must change together.
    case 401017: return loginType == kLoginVRN;
    default: return false;
    }
}

void IMLoginProxy::hasAvailableNetwork() {
    hideNetwordErrorHint();
    // A logged-out or kicked-out user is not logged in again behind the alert.
    if (loggedOut_) return;
    // userReLogin acts from the offline status alone. After a failed connection it returns without
    // effect, and the scheduled reconnection carries on.
    if (currentStatus != kStatusLoggedIn) userReLogin();
}

// ---- Logout, disconnection, kick-out

void IMLoginProxy::userLogout() {
    // Set first, so that a network coming back from here on does not start a re-login.
    loggedOut_ = true;
    updateAutoLogin(false);
    currentStatus = kStatusOffline;
    stopKeepLive();
    // A pending reconnection would log the user back in.
    fd::cancelPreviousPerformRequests(this, "autoReconnect");
    IMMemMgr::sharedInstance().initializeMemMgr();
    IMSocketManager::sharedInstance().logOut();
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    // The connection stays open for another 0.1 after logOut instead of being closed in the same
    // call.
    fd::performAfterDelay(this, "userDisconnect", kDisconnectDelay, [weak] {
        if (auto self = weak.lock()) self->userDisconnect();
    });
    if (bIs3rdLogin && login3rdProxy) login3rdProxy->logout3rdAccount();
}

// Unlike userLogout, it leaves loggedOut_ and the stored auto-login as they are, so a returning
// network can still log the user in again. Calling it twice does no harm to the state kept here.
void IMLoginProxy::userDisconnect() {
    currentStatus = kStatusOffline;
    stopKeepLive();
    fd::cancelPreviousPerformRequests(this, "autoReconnect");
    nRetryTimes = 0;
    IMConnectProxy::sharedInstance().disconnetToServer();
}

void IMLoginProxy::notifyUserKickout() {
    fd::NotificationCenter::defaultCenter().post(OverlaySupport::kDialogCloseNotification, nullptr);
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    // Open dialogs are told to close now, and the kick-out itself follows 0.1 later.
    fd::performAfterDelay(this, "kickout", kKickoutDelay, [weak] {
        if (auto self = weak.lock()) self->delayToNotifyUserKickout();
    });
}

void IMLoginProxy::delayToNotifyUserKickout() {
    // A kick-out that comes due while a login is being sent is dropped: no logout takes place and
    // the delegate hears nothing.
    if (currentStatus == kStatusLoggingIn) return;
    IMUIUtility::closeAllPopAlert();
    // The logout precedes the delegate call, so the delegate finds the status offline and
    // loggedOut_ set.
    userLogout();
    if (auto d = delegate.lock()) d->userKickout();
}
