#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IMCompanyModel;
class IMSettingOptionItem;

using JobCompanyOptions = std::vector<std::shared_ptr<IMSettingOptionItem>>;

// What the company requests report; every operation is optional.
class JobCompanyDelegate {
public:
    virtual ~JobCompanyDelegate() = default;
    // An option list arrived; this proxy always passes false (the screens give the flag its meaning).
    virtual void reqCompanySuccessWithSortFlag(const JobCompanyOptions& list, bool sortFlag) {}
    // Fetching an option list failed: the message for the user.
    virtual void reqCompanyFail(const std::string& message) {}
    virtual void reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) {}
    // The model is always nullptr.
    virtual void reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>& company) {}
    // The update ended: on success the reply's "result" (null without one), on failure the
    // message text for the user.
    virtual void reqCompanyUpdateError(bool success, const fd::Value& resultOrMessage) {}
};

// The way back from a company item screen to the editor: the entries chosen for its row.
class JobCompanyUpdateDelegate {
public:
    virtual ~JobCompanyUpdateDelegate() = default;
    virtual void updateTypeItemDataIndex(const JobCompanyOptions& list, int64_t index) = 0;
};

// The company profile requests. Make it with std::make_shared; a reply after the proxy or its
// delegate is gone is dropped. Every request is independent; results arrive on the main thread.
class JobCompanyProxy : public std::enable_shared_from_this<JobCompanyProxy> {
public:
    static constexpr const char* kCompanyInfoPath = "/doduzor/forwarding/getcompanyinfo2";
    static constexpr const char* kCompanyUpdatePath = "/doduzor/forwarding/setcominfo";
    static constexpr const char* kCommandPath = "/doduzor/forwarding/";

    std::weak_ptr<JobCompanyDelegate> delegate;

    // The profile of the logged-in employer ("respCode" 0 and "respData" with "resultcode" 0).
    void reqGetCompanyInfo();
    // Sends the fields the record holds (and "appmac").
    void reqUpdateCompanyInfo(const IMCompanyModel& company);
    // One option list: "getcompanyindustry", "getwelfare", "getnob", "getcompanysize".
    void reqCompanyCommonWithCmd(const std::string& command);

    // The reply's envelope read into a profile; nullptr for anything but a success.
    static std::shared_ptr<IMCompanyModel> companyFromReply(const fd::Value& reply);
    // The update's parameters, in the order they are built.
    static fd::Value updateParameters(const IMCompanyModel& company);
};
