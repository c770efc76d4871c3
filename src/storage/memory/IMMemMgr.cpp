/*
 * Holds the process-wide state of the logged-in user and the rules that read it. After a login
 * prepareMemData() fills the chat values from storage; at logout initializeMemMgr() puts the
 * session values back to their cleared state. The membership rows stored in between drive isVip()
 * and the city lookup, with the selected industry deciding which rows count. Image server names
 * are also put together here, from fixed host labels and a configurable domain.
 */
#include "storage/memory/IMMemMgr.h"

#include "foundation/Log.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"

#include <algorithm>
#include <random>

namespace {
// Reads an id that may arrive as a number or as text: 1005 and "1005" both give 1005. Fractions
// are cut off, text without a leading number gives 0, and so do null, lists and objects.
int64_t asInteger(const fd::Value& v) {
    if (v.is_number()) return static_cast<int64_t>(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) return std::atoll(v.get<std::string>().c_str());
    return 0;
}
}  // namespace

IMMemMgr& IMMemMgr::sharedInstance() {
    static IMMemMgr instance;
    return instance;
}

// Replaces the 0 that the header gives three of the search selections with -10, the same value a
// logout restores.
IMMemMgr::IMMemMgr() { initSearchPageSelectedId(); }

void IMMemMgr::initSearchPageSelectedId() {
    searchListSelectedCountryId = 0;
    searchPageSelectedZoonId = -10;
    searchPageSelectedAgeId = -10;
    searchPageSelectedExperId = -10;
}

// Industry 4 relies on zpVipInfo alone; the others look through vipInfoArray. Industry 2 accepts
// any row, 1 needs product type 1005 and 0 needs 1003, so a single 1003 row makes industry 0 a
// member but not industry 1. A missing or empty list means no membership.
bool IMMemMgr::isVip() const {
    if (userSelectedIndustryId == 4) return zpVipInfo && zpVipInfo->isJobVip();
    if (!vipInfoArray) return false;
    for (const auto& row : *vipInfoArray) {
        switch (userSelectedIndustryId) {
        case 2: return true;
        case 1:
            if (asInteger(row.productTypeid) == 1005) return true;
            break;
        case 0:
            if (asInteger(row.productTypeid) == 1003) return true;
            break;
        default: return false;
        }
    }
    return false;
}

void IMMemMgr::prepareMemData() {
    // The manager is local to this call; only the values read through its proxies are kept.
    auto manager = IMPrivateDatabaseManageObject::create();
    noReadedCount.set(manager->msgLogProxy->noReadedCount());
    lastMsgLogObj.set(manager->msgLogProxy->getLastMsgLog());
    lastContactObj.set(manager->contactsProxy->lastContact());
}

// Some fields, such as company, searchKeyword and userState, are not touched here;
// resetForTesting() clears those as well.
void IMMemMgr::initializeMemMgr() {
    FD_LOG("*****************initializeMemMgr 初始化IMMemMgr******************");
    uid.set(std::nullopt);
    username.reset();
    autoLogin = false;
    userSelectedIndustryId = 0;
    vipInfoArray.reset();
    zpVipInfo.reset();
    localUserData.reset();
    userPPU.reset();
    lastContactObj.set(nullptr);
    lastMsgLogObj.set(nullptr);
    noReadedCount.set(0);
    bizSysMsgArray.reset();
    lastRemindMsgObj.set(nullptr);
    noReadRemindMsgCount.set(0);
    lastSystemMsgObj.set(nullptr);
    noReadSystemMsgCount.set(0);
    cityId.reset();
    cityName.reset();
    hasEnterSearchMainViewCtr = false;
    curCoordinate = {};
    locatedCity.reset();
    locatedArea.reset();
    locatedAddressModel.reset();
    resumePackageNum = nullptr;
    searchPageSelectedAgeId = -10;
    searchPageSelectedExperId = -10;
    searchPageSelectedCityId = 0;
    searchPageSelectedCityName.reset();
    searchPageSelectedZoonId = -10;
    searchListSelectedCountryId = 0;
    jobGrabTotal = jobGrabLeft = jobGrabUnRead = 0;
    jobGrabPictureTotal = jobGrabPictureLeft = jobGrabPictureUnRead = 0;
    // The cleared flag is -1 here, whereas a fresh instance starts with 0.
    jobGrabFlag = -1;
}

// Gives the first city of the first row that matches and has cities; a matching row with an empty
// list is passed over and the search goes on. Without a result the answer is the number 0, not
// null.
fd::Value IMMemMgr::getCityIDByProductID(const fd::Value& productId) const {
    if (vipInfoArray) {
        for (const auto& row : *vipInfoArray) {
            if (row.productId == productId && row.dispcityList.is_array() && !row.dispcityList.empty())
                return row.dispcityList[0];
        }
    }
    return 0;
}

std::string IMMemMgr::randomImageServer() const {
    // A copy, because the shuffle reorders it and the label list is shared.
    std::vector<std::string> hosts = imageHostLabels();
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::shuffle(hosts.begin(), hosts.end(), rng);
    // The upper bound is inclusive, hence size() - 1; the label list must not be empty, or this
    // would wrap round.
    std::uniform_int_distribution<size_t> pick(0, hosts.size() - 1);
    return "http://" + hosts[pick(rng)] + "." + imageDomain();
}

const std::vector<std::string>& IMMemMgr::imageHostLabels() {
    static const std::vector<std::string> labels = {"pic1", "pic2", "pic3", "pic4", "pic5", "pic6", "pic7", "pic8"};
    return labels;
}

// Asks ServiceAddresses on each call, so a changed setting applies to the next address built.
std::string IMMemMgr::imageDomain() {
    const std::string domain = ServiceAddresses::shared().of(ServiceAddresses::kImageDomain);
    return domain.empty() ? kDefaultImageDomain : domain;
}

void IMMemMgr::resetForTesting() {
    initializeMemMgr();
    // Has to follow initializeMemMgr(), which leaves -1; tests start from the header's 0.
    jobGrabFlag = 0;
    bFreeLogin = bVRNLogin = false;
    userState.reset();
    isEscBroker = carProductId = nullptr;
    bSavingContactsInSubThread = false;
    intelligentPushUserName.reset();
    intelligentPushCount = 0;
    searchKeyword.reset();
    searchDown.reset();
    company.reset();
    companyChangedFlag = companyAttributeChnaged = false;
    batchShopInfo = nullptr;
    bCloseQvPay = bOpenAlipay = bOpenWechat = false;
    operationInfos = nullptr;
    jobSettingOperationFlag = 0;
    jobSettingOperationTitle.reset();
    jobSettingOperationUrl.reset();
    nativePushMessage.reset();
    pushInterval = 0;
}

JobMemMgr& JobMemMgr::sharedInstance() {
    static JobMemMgr instance;
    return instance;
}
