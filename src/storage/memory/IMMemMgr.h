#pragma once

#include "foundation/Observable.h"
#include "foundation/Value.h"
#include "storage/models/IMPubAddressDataModel.h"
#include "storage/models/IMUserStateModel.h"
#include "storage/models/IMVipInfoModel.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/proxy/IMDataBaseModelObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMDataBaseLocalUserModelObject;
class IMDataBaseContactObject;
class IMDataRemindMsgModelObject;
class IMDBMsgLogObject;
class IMDataSystemMsgModelObject;

// The in-memory state of the logged-in user: filled by the login, cleared by the logout, kept
// current by the storage proxies. It lives on the main thread: storage work on other threads
// hands its changes to the main loop. The observed values notify on every set.
class IMMemMgr {
public:
    static IMMemMgr& sharedInstance();

    // Identity and login. uid announces every login (a new id) and logout (nullopt).
    fd::Observable<std::optional<int64_t>> uid;
    int64_t uid_64() const { return uid.get().value_or(0); }
    OptString username;
    bool autoLogin = false;
    int64_t userSelectedIndustryId = 0;
    OptString userPPU;
    std::shared_ptr<IMDataBaseLocalUserModelObject> localUserData;
    bool bFreeLogin = false;
    bool bVRNLogin = false;

    // Membership.
    std::shared_ptr<IMZPVipInfoModel> zpVipInfo;
    std::optional<std::vector<IMVipInfoModel>> vipInfoArray;
    void setVipInfoArray(std::optional<std::vector<IMVipInfoModel>> rows) { vipInfoArray = std::move(rows); }
    bool isVip() const;
    std::shared_ptr<IMUserStateModel> userState;
    fd::Value resumePackageNum;
    fd::Value isEscBroker;
    fd::Value carProductId;

    // Unread counts and newest items.
    fd::Observable<int64_t> noReadedCount;
    fd::Observable<std::shared_ptr<IMDataBaseContactObject>> lastContactObj;
    fd::Observable<int64_t> noReadRemindMsgCount;
    fd::Observable<std::shared_ptr<IMDataRemindMsgModelObject>> lastRemindMsgObj;
    fd::Observable<std::shared_ptr<IMDBMsgLogObject>> lastMsgLogObj;
    fd::Observable<int64_t> noReadSystemMsgCount;
    fd::Observable<std::shared_ptr<IMDataSystemMsgModelObject>> lastSystemMsgObj;
    std::optional<fd::Value> bizSysMsgArray;
    bool bSavingContactsInSubThread = false;
    OptString intelligentPushUserName;
    int64_t intelligentPushCount = 0;

    // City and location.
    OptString cityId;
    OptString cityName;
    IMCoordinate curCoordinate;
    OptString locatedCity;
    OptString locatedArea;
    std::shared_ptr<IMPubAddressDataModel> locatedAddressModel;

    // Resume search.
    bool hasEnterSearchMainViewCtr = false;
    OptString searchKeyword;
    OptString searchDown;
    int64_t searchPageSelectedCityId = 0;
    OptString searchPageSelectedCityName;
    int64_t searchPageSelectedAgeId = 0;
    int64_t searchPageSelectedExperId = 0;
    int64_t searchPageSelectedZoonId = 0;
    int64_t searchListSelectedCountryId = 0;

    // Company and publishing.
    OptString company;
    bool companyChangedFlag = false;
    bool companyAttributeChnaged = false;
    fd::Value batchShopInfo;

    // Grab quotas.
    int64_t jobGrabTotal = 0, jobGrabLeft = 0, jobGrabUnRead = 0;
    int64_t jobGrabPictureTotal = 0, jobGrabPictureLeft = 0, jobGrabPictureUnRead = 0;
    int64_t jobGrabFlag = 0;

    // Switches and operations.
    bool bCloseQvPay = false, bOpenAlipay = false, bOpenWechat = false;
    fd::Value operationInfos;
    int64_t jobSettingOperationFlag = 0;
    OptString jobSettingOperationTitle;
    OptString jobSettingOperationUrl;
    OptString nativePushMessage;
    uint64_t pushInterval = 0;

    void initSearchPageSelectedId();
    // After the login on the connection: loads unread chat count, newest message and last
    // contact through a per-user manager (whose creation reloads reminders and notices).
    void prepareMemData();
    // The logout: every value with a cleared state goes back to it, through its setter.
    void initializeMemMgr();
    fd::Value getCityIDByProductID(const fd::Value& productId) const;
    std::string randomImageServer() const;

    // The image delivery domain behind the eight host labels: ServiceAddresses' "image_domain",
    // this one when unset.
    static constexpr const char* kDefaultImageDomain = "img.tessel.local";
    static std::string imageDomain();
    // The eight host labels, "pic1" to "pic8".
    static const std::vector<std::string>& imageHostLabels();

    // A clean state for the next test.
    void resetForTesting();

private:
    IMMemMgr();
};

// The recruiting side's small state.
class JobMemMgr {
public:
    static JobMemMgr& sharedInstance();
    fd::Value versionInfo;
    OptString circleEnterRequestTime;

private:
    JobMemMgr() = default;
};
