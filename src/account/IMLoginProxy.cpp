/*
 * Takes a login from the screen to the messaging connection through one numbered step machine. The
 * login methods store the credentials in members and enter at step 0, 7 or 9; later steps read
 * those members, so they must be filled before the first step runs. Step 1 publishes the user to
 * the shared memory state and the local tables, step 2 tells the screen, and step 10 logs in on
 * the connection. A re-login reuses the stored credentials and goes from 4 straight to 10. The
 * shared account database is opened for each use and released right after, and notifications feed
 * kick-outs, offline messages and recommendations in from the side.
 */
#include "account/IMLoginProxy.h"

#include "account/IM3rdLoginProxy.h"
#include "base/IMUtility.h"
#include "net/report/JobReport.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/push/IMNotifyProxy.h"
#include "connection/push/IMOfflineMsgProxy.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/MainSteps.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Timer.h"
#include "services/Keychain.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"
#include "storage/tables/misc/HouseRecommendProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "widgets/IMUIUtility.h"

#include <cstdlib>

namespace {

// Reads the digits at the front and ignores the rest: "123abc" gives 123. Absent text, or text
// that does not start with a number, gives 0, and a value too large is clamped to the 64-bit
// limit.
int64_t leadingInteger(const std::optional<std::string>& text) {
    if (!text) return 0;
    return std::strtoll(text->c_str(), nullptr, 10);
}

}  // namespace

IMLoginProxy& IMLoginProxy::shareInstance() {
    static std::shared_ptr<IMLoginProxy> instance = [] {
        // The user state is made first, so it is destroyed after the proxies that observe it.
        IMMemMgr::sharedInstance();
        // The constructor is private, so make_shared cannot be used. start() has to wait until the
        // shared_ptr owns the object, since weak_from_this() is empty before that.
        std::shared_ptr<IMLoginProxy> proxy(new IMLoginProxy());
        proxy->start();
        return proxy;
    }();
    return *instance;
}

IMLoginProxy::~IMLoginProxy() {
    // Delayed calls are registered under this object's address, so they are dropped before the
    // address becomes invalid.
    fd::cancelPreviousPerformRequests(this);
    if (keepLiveTimer_) keepLiveTimer_->invalidate();
}

void IMLoginProxy::start() {
    registerDelegates();
    // The handlers hold a weak reference: the observer tokens are members, and a strong one would
    // let the proxy keep itself alive.
    std::weak_ptr<IMLoginProxy> weak = weak_from_this();
    auto& center = fd::NotificationCenter::defaultCenter();
    auto offline = [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->getOfflineMsgCompleted();
    };
    // Both offline notifications share one handler, so either of them releases the offline helper
    // and records step 3.
    newOfflineObserver_ = center.observe(kNotificationNewOfflineMsg, nullptr, offline);
    offlineDoneObserver_ = center.observe(kNotificationOfflineMsgDone, nullptr, offline);
    kickoutObserver_ = center.observe(kNotificationKickoutMsg, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->notifyUserKickout();
    });
    recommendObserver_ = center.observe(kNotificationRecommend, nullptr, [weak](const fd::Notification& note) {
        if (auto self = weak.lock()) self->notifyNewRecommendMsg(note);
    });
}

// Needs an object already owned by a shared_ptr; otherwise both delegates would be set to empty
// references and no callback would arrive.
void IMLoginProxy::registerDelegates() {
    IMSocketManager::sharedInstance().loginDelegate = weak_from_this();
    IMConnectProxy::sharedInstance().delegate = weak_from_this();
}

void IMLoginProxy::resetForTesting() {
    fd::cancelPreviousPerformRequests(this);
    stopKeepLive();
    delegate.reset();
    currentStatus = kStatusOffline;
    bIsVRNLogin = bIs3rdLogin = curRemember = bShowNetworkErrorHint = false;
    ppuOfVRN.reset();
    uidVRN.reset();
    ppuOf3rd.reset();
    uid3rd.reset();
    type3rd = 0;
    login3rdProxy.reset();
    uidNormal.reset();
    curUserName.reset();
    curPwd.reset();
    curCtg = 0;
    nRetryTimes = 0;
    publicDBMgr.reset();
    offlineMsgProxy.reset();
    vrnLoginHideLoading = nullptr;
    mainTabVC = nullptr;
    showsNetworkHint = nullptr;
    // 6 stands for "no login has been started": userReLogin returns at once on it. runSerial_ is
    // not set back, so the next run still gets a number not used before.
    curFlowStatus_ = 6;
    curLoginType_ = kLoginAccount;
    loggedOut_ = false;
    registerDelegates();
}

// ---- Entry points

void IMLoginProxy::beginRun(LoginType kind) {
    ++runSerial_;
    loggedOut_ = false;
    curLoginType_ = kind;
    // Both flags are derived from the kind, so an account login clears what an earlier token-app
    // or third-party login had set.
    bIsVRNLogin = kind == kLoginVRN;
    bIs3rdLogin = kind == kLogin3rd;
}

void IMLoginProxy::userLoginPasswordCategoryRememberFlag(const std::string& account, const std::string& password,
                                                         int32_t category, bool remember) {
    // The run begins before the input is checked. An attempt with an empty field therefore already
    // outdates the former run, while curUserName and curPwd keep their old values.
    beginRun(kLoginAccount);
    if (IMUtility::stringIsNull(account) || IMUtility::stringIsNull(password)) {
        if (auto d = delegate.lock())
            d->loginRespFailed(-1, fd::Bundle::main().localizedString("login_message_paramempty"), 0);
        return;
    }
    curUserName = account;
    curPwd = password;
    curCtg = category;
    curRemember = remember;
    loginFlowControllerWithObject(0);
}

void IMLoginProxy::userVRNLoginUidUserName(const std::string& ppu, const std::string& uid,
                                           const std::string& userName) {
    beginRun(kLoginVRN);
    ppuOfVRN = ppu;
    uidVRN = uid;
    curUserName = userName;
    // The caller passes no category for this kind of login, so a fixed 4 is stored; takeUser later
    // copies it to userSelectedIndustryId.
    curCtg = 4;
    loginFlowControllerWithObject(9);
}

void IMLoginProxy::userLoginUid3rdUidTypeIndustryIdUserNameLogin3rdProxy(
    const std::string& ppu, const std::string& openId, const std::string& uid, int32_t type, int32_t industryId,
    const std::string& userName, std::shared_ptr<IM3rdLoginProxy> proxy) {
    beginRun(kLogin3rd);
    ppuOf3rd = ppu;
    // Two ids are kept apart: openId goes into the remembered third-party row, while uid is what
    // getUserID returns for this login. The proxy is held so that userLogout can pass the logout
    // on to it.
    uid3rd = openId;
    uidNormal = uid;
    type3rd = type;
    curCtg = industryId;
    curUserName = userName;
    login3rdProxy = std::move(proxy);
    loginFlowControllerWithObject(7);
}

// Repeats the last login with the stored credentials. If already logged in, it reports success
// without a new run; any status other than offline means an attempt is under way or waiting for
// its retry, and the call does nothing.
void IMLoginProxy::userReLogin() {
    if (curFlowStatus_ == 6) return;
    if (currentStatus == kStatusLoggedIn) {
        if (auto d = delegate.lock()) d->reLoginRespSuccess(0, std::nullopt);
        return;
    }
    if (currentStatus != kStatusOffline) return;
    // Only an account login needs a name and password here; the other two kinds go on with their
    // stored tickets.
    if (curLoginType_ == kLoginAccount && (IMUtility::stringIsNull(curUserName.value_or("")) ||
                                           IMUtility::stringIsNull(curPwd.value_or("")))) {
        if (auto d = delegate.lock())
            d->loginRespFailed(-1, fd::Bundle::main().localizedString("login_message_paramempty"), 0);
        return;
    }
    // beginRun is not used because the login type and its flags must carry over from the previous
    // run; only the serial and the logout mark change.
    ++runSerial_;
    loggedOut_ = false;
    loginFlowControllerWithObject(4);
}

// Replaces the manager held in publicDBMgr. Each caller resets the member when done, and its own
// local copy keeps the manager alive until the caller's block ends.
std::shared_ptr<IMPublicDatabaseManageObject> IMLoginProxy::openPublicDB() {
    publicDBMgr = IMPublicDatabaseManageObject::create();
    return publicDBMgr;
}

UserInfoRows IMLoginProxy::loginedUserInfo() {
    auto db = openPublicDB();
    // A missing table proxy yields an empty list, so callers cannot tell it from having no
    // remembered account.
    UserInfoRows rows = db->infoProxy ? db->infoProxy->check_userinfo() : UserInfoRows{};
    publicDBMgr.reset();
    return rows;
}

UserInfo3rdRows IMLoginProxy::logined3rdUserInfo() {
    auto db = openPublicDB();
    UserInfo3rdRows rows = db->info3rdProxy ? db->info3rdProxy->check_userinfo() : UserInfo3rdRows{};
    publicDBMgr.reset();
    return rows;
}

std::pair<UserInfoRows, UserInfo3rdRows> IMLoginProxy::loginedUsers() {
    std::pair<UserInfoRows, UserInfo3rdRows> rows;
    // No shared file yet: no account was ever remembered.
    if (!IMDataBaseManageObject::sharedFileExists()) return rows;
    auto db = openPublicDB();
    if (db->infoProxy) rows.first = db->infoProxy->check_userinfo();
    if (db->info3rdProxy) rows.second = db->info3rdProxy->check_userinfo();
    publicDBMgr.reset();
    return rows;
}

fd::Value IMLoginProxy::industryDataArray() { return IMDataBaseUseInfoTabProxy::getIndustryData(); }

// ---- The step machine

void IMLoginProxy::loginFlowControllerWithObject(int64_t step, const fd::Value& object) {
    // Stored before the step runs, because loginFlowFailedWithErrorCode decides by it whether to
    // log out on the connection. Steps call each other nested: after step 4 has called step 10,
    // the value is 10. A number without a case, such as 3, is just recorded and reported.
    curFlowStatus_ = step;
    JobReport::jobPUReportWithDictionary("tjob_login_step", fd::Value{{"step", step}});
    switch (step) {
    case 0: {
        IMDataBaseUserInfoModelObject row;
        row.account = curUserName;
        // The password stays only in the keychain, and only while it is to be remembered.
        row.passWord = curRemember ? curPwd.value_or("") : std::string();
        row.industryid = curCtg;
        row.isrememberpassword = curRemember;
        // Auto-login is written as off here and switched on by takeUser in step 1, so a login that
        // fails before then does not leave it on.
        row.isautologin = false;
        row.time = fd::clock().now();
        auto db = openPublicDB();
        if (db->infoProxy) db->infoProxy->updata_userinfo(&row);
        if (!curRemember && row.account)
            fd::Keychain::shared().removePassword(IMDataBaseUseInfoTabProxy::kKeychainService, *row.account);
        // Released before the next step, which runs inside this call and may lead to steps that
        // open the manager again.
        publicDBMgr.reset();
        loginFlowControllerWithObject(5);
        break;
    }
    case 5:
        // A boolean object is passed on as the flag; anything else, including the default empty
        // object, counts as true.
        getPPUFromPassportQvcom(object.is_boolean() ? object.get<bool>() : true);
        break;
    case 7: {
        IMDB3rdUserinfoModelObject row;
        row.uid3rd = uid3rd;
        row.type3rd = type3rd;
        row.industryid = curCtg;
        row.isautologin = false;
        row.time = fd::clock().now();
        auto db = openPublicDB();
        if (db->info3rdProxy) db->info3rdProxy->updata_3rdUserinfo(&row);
        publicDBMgr.reset();
        loginFlowControllerWithObject(1);
        break;
    }
    case 9:
        loginFlowControllerWithObject(1);
        break;
    case 1:
        currentStatus = kStatusLoggingIn;
        // The user is put into the memory state and the tables before the membership is asked for.
        saveSuccedUserInfo();
        getDoduzorVipInfo();
        break;
    case 2: {
        // The desk is entered in steps of the main loop (fd::MainSteps); the connection's login
        // follows the last of them.
        std::weak_ptr<IMLoginProxy> weak = weak_from_this();
        fd::MainSteps::start([weak] {
            auto self = weak.lock();
            if (!self) return;
            fd::NotificationCenter::defaultCenter().post(kNotificationLoginSucceed, nullptr);
            self->loginFlowSucceed();
            fd::MainSteps::then([weak] {
                if (auto self = weak.lock()) self->loginFlowControllerWithObject(10);
            });
        });
        break;
    }
    case 8:
        getPPUBy3rdUid(object.is_boolean() ? object.get<bool>() : true);
        break;
    case 4:
        // A passing status: step 10 replaces it with logging in or connecting, depending on
        // whether the connection is already up.
        currentStatus = kStatusReLoggingIn;
        renewTicketIfCleared();
        loginFlowControllerWithObject(10);
        break;
    case 10:
        socketHandleProcess();
        break;
    default:
        break;
    }
}

// Account and third-party logins share uidNormal. With no id set the result is empty, which
// saveSuccedUserInfo turns into uid 0.
std::string IMLoginProxy::getUserID() const {
    return (curLoginType_ == kLoginVRN ? uidVRN : uidNormal).value_or("");
}

// Fills in the uid alone, before the connection has answered. With no name in the model,
// updateLocalUserData falls back to curUserName for a new row and leaves the names of an existing
// row alone.
void IMLoginProxy::saveSuccedUserInfo() {
    IMUserLoginRespModel model;
    model.uid = static_cast<uint64_t>(leadingInteger(getUserID()));
    takeUser(model);
}

// Runs in step 1 with the model from saveSuccedUserInfo and again when the connection accepts the
// login, then with the model from its reply. It must therefore stay repeatable.
void IMLoginProxy::takeUser(const IMUserLoginRespModel& model) {
    auto& mem = IMMemMgr::sharedInstance();
    mem.uid.set(static_cast<int64_t>(model.uid));
    mem.username = curUserName;
    mem.userSelectedIndustryId = curCtg;
    updateLocalUserData(model);
    updateAutoLogin(true);
}

void IMLoginProxy::loginFlowSucceed() {
    if (auto d = delegate.lock()) d->loginRespSuccess(0, std::nullopt);
    fd::MainSteps::then([] { JobReport::jobPUReportWithDictionary("tjob_login_success", fd::Value()); });
}

void IMLoginProxy::loginFlowFailedWithErrorCode(const std::string& message, int32_t code, int64_t refusalCode) {
    if (IMMemMgr::sharedInstance().bVRNLogin && vrnLoginHideLoading) vrnLoginHideLoading();
    IMUIUtility::hideLoading();
    // No logout is sent if the failure comes while step 0 or 4 is current; after any other step it
    // goes out before the disconnection.
    if (curFlowStatus_ != 0 && curFlowStatus_ != 4) IMSocketManager::sharedInstance().logOut();
    userDisconnect();
    // By now userDisconnect has set the status to offline, so the delegate may call userReLogin
    // and not be turned away. Codes are reduced to two: -2 stays, all others become -1. The finer
    // reason travels in refusalCode, for example -1 with 401011.
    if (auto d = delegate.lock()) d->loginRespFailed(code == -2 ? -2 : -1, message, refusalCode);
    JobReport::jobPUReportWithDictionary("tjob_login_fail", fd::Value());
}

void IMLoginProxy::updateLocalUserData(const IMUserLoginRespModel& model) {
    auto db = IMPrivateDatabaseManageObject::create();
    auto proxy = db ? db->localUserProxy : nullptr;
    if (!proxy) return;
    std::string uid = std::to_string(model.uid);
    const std::string name = model.username.value_or("");
    auto& mem = IMMemMgr::sharedInstance();
    // For a known user the row is updated and then read back, so memory holds what the table
    // holds. An empty name must not overwrite the stored account and nickname.
    if (proxy->check_isin_localuser(uid)) {
        if (!name.empty()) proxy->update_localuser(uid, {"account", "nickname"}, fd::Value::array({name, name}));
        mem.localUserData = proxy->query_localuser(uid);
        return;
    }
    auto row = std::make_shared<IMDataBaseLocalUserModelObject>();
    row->uid = static_cast<int64_t>(model.uid);
    row->account = name.empty() ? curUserName : std::optional<std::string>(name);
    row->nickname = row->account;
    row->signature = std::string();
    proxy->insert_localuser(row.get());
    // The new row object itself becomes the memory state, without a second query.
    mem.localUserData = row;
}

void IMLoginProxy::updateAutoLogin(bool on) {
    // A token-app login writes no remembered-account row in its steps, so there is no auto-login
    // to change.
    if (curLoginType_ == kLoginVRN) return;
    auto db = openPublicDB();
    if (curLoginType_ == kLogin3rd) {
        IMDB3rdUserinfoModelObject row;
        row.uid3rd = uid3rd;
        row.type3rd = type3rd;
        row.time = fd::clock().now();
        row.isautologin = on;
        if (db->info3rdProxy) db->info3rdProxy->updateAutoLogin(&row);
    } else {
        IMDataBaseUserInfoModelObject row;
        row.account = curUserName;
        row.time = fd::clock().now();
        row.isautologin = on;
        if (db->infoProxy) db->infoProxy->updateAutoLogin(&row);
    }
    publicDBMgr.reset();
}

// ---- Offline messages and recommendations

void IMLoginProxy::startGetOfflineMsg() { offlineMsgProxy = IMOfflineMsgProxy::createProxyAndStartGetOfflineMsg(); }

void IMLoginProxy::getOfflineMsgCompleted() {
    offlineMsgProxy.reset();
    loginFlowControllerWithObject(3);
}

// The cast is unchecked: whoever posts kNotificationRecommend must pass a system-message row that
// lives until the post returns. A null object is ignored.
void IMLoginProxy::notifyNewRecommendMsg(const fd::Notification& note) {
    // The poster hands the stored system-message row as the notification's object.
    const auto* message = static_cast<const IMDataSystemMsgModelObject*>(note.object);
    if (!message) return;
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->recommendProxy) db->recommendProxy->receiveRecommendMsg(*message);
}
