#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>

class JobPhoneCallProxyDelegate {
public:
    virtual ~JobPhoneCallProxyDelegate() = default;
    // The page's rows (a list of dictionaries, empty when the page has none).
    virtual void getRequestSuccess(const fd::Value& rows) = 0;
    virtual void getRequestFiald(const std::string& message) = 0;
};

// The page of job seekers who looked at the employer's phone number ("getphonenumber").
class JobPhoneCallProxy : public std::enable_shared_from_this<JobPhoneCallProxy> {
public:
    static constexpr const char* kPath = "/doduzor/forwarding/getphonenumber";
    static constexpr size_t kPageSize = 30;

    static std::shared_ptr<JobPhoneCallProxy> create() { return std::shared_ptr<JobPhoneCallProxy>(new JobPhoneCallProxy()); }

    void getPhonesWithUIDPageNum(const std::string& uid, int32_t page);
    // A reply body (also the one a failed request brought) to the delegate: the rows for
    // "respCode" "0" with "respData" a JSON text, a failure otherwise.
    void parseJSONWith(const fd::Value& reply);

    std::weak_ptr<JobPhoneCallProxyDelegate> jobPhoneCallDelegate;

private:
    JobPhoneCallProxy() = default;
};
