#pragma once

#include "foundation/ValueFwd.h"

#include <memory>

class IMCompanyModel;

class JobCompanyDelegate {
public:
    virtual ~JobCompanyDelegate() = default;
    virtual void reqCompanyGetSuccess(const std::shared_ptr<IMCompanyModel>& company) = 0;
    // The model is always nullptr.
    virtual void reqCompanyGetFail(const std::shared_ptr<IMCompanyModel>& company) = 0;
};

// The company profile requests. Make it with std::make_shared; a reply after the proxy is gone
// is dropped.
class JobCompanyProxy : public std::enable_shared_from_this<JobCompanyProxy> {
public:
    static constexpr const char* kCompanyInfoPath = "/doduzor/forwarding/getcompanyinfo2";

    std::weak_ptr<JobCompanyDelegate> delegate;

    // The profile of the logged-in employer ("respCode" 0 and "respData" with "resultcode" 0).
    void reqGetCompanyInfo();
    // The reply's envelope read into a profile; nullptr for anything but a success.
    static std::shared_ptr<IMCompanyModel> companyFromReply(const fd::Value& reply);
};
