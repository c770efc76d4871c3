#include "hub/entries/JobMsgInviteManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgProxy.h"
#include "hub/support/JobInviteTabBadge.h"
#include "hub/support/UserValues.h"

#include "base/DateAdditions.h"
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"

void JobMsgInviteManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgInviteManager>(); });
}

void JobMsgInviteManager::initData() {
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    if (!observing_) {
        observing_ = true;
        observe(kNearbyInvite, [weak](const fd::Notification&) {
            if (auto self = std::static_pointer_cast<JobMsgInviteManager>(weak.lock())) self->reqInvite();
        });
    }
    if (!jobMsgProxy) jobMsgProxy = JobMsgProxy::create();
    isLoading = true;
    jobMsgProxy->getMessageInviteTalentWithRespBlock([weak](const std::any& result, bool success) {
        auto self = std::static_pointer_cast<JobMsgInviteManager>(weak.lock());
        if (!self) return;
        self->isLoading = false;
        const auto* answer = std::any_cast<fd::Value>(&result);
        if (!success || !answer || !answer->is_object() || !answer->contains("sortid")) return;
        const int64_t sortid = ValueReading::longLongValue(answer->at("sortid"));
        if (sortid != 0) self->wfLoadingTime = sortid;
    });
}

bool JobMsgInviteManager::checkGrabDisableSoundFlag() const {
    auto flag = storedUserValue(kSoundOffKey);
    return flag && ValueReading::textBoolValue(*flag);
}

void JobMsgInviteManager::analyzeNotification(const fd::XmlElement& root) {
    const int64_t sortid = ValueReading::textLongLongValue(getXmlElementStringValue(root, "sortid"));
    if (wfLoadingTime) {
        if (*wfLoadingTime >= sortid) return;
    } else if (!DateAdditions::isToday(static_cast<double>(sortid) / 1000.0)) {
        return;
    }
    auto& user = IMMemMgr::sharedInstance();
    ++user.jobGrabUnRead;
    JobInviteTabBadge::refresh();
    fd::NotificationCenter::defaultCenter().post("refreshInviteTalentTitleRedView");
    if (checkGrabDisableSoundFlag()) return;
    if (auto local = user.localUserData) {
        const PhoneSate state = local->currentPhoneState();
        IMUtility::notifySoundOrVibrate(state.sound, state.vibrate);
    }
}
