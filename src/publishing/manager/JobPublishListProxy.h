#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Answers of the can-publish check.
class JobPublishLimitedDataDelegate {
public:
    virtual ~JobPublishLimitedDataDelegate() = default;
    // The reply's "result" dictionary and "resultmsg".
    virtual void reqPublishLimitedDataSuccessResultMsg(const fd::Value& result, const std::string& message) = 0;
    virtual void reqPublishLimitedDataFail(const std::string& message) = 0;
};

// The can-publish check (publish host, "/tessel/canpublishjob") and the category look-up of the
// job-name screen (web API host, "/doduzor/getcategoryinfo"). Main thread.
class JobPublishListProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobPublishListProxy> {
public:
    // The look-up's "result" dictionary and true, or the "server_fail" text and false.
    using CategoryBlock = std::function<void(const fd::Value& result, bool ok)>;

    static constexpr const char* kLimitedPath = "/tessel/canpublishjob";
    static constexpr const char* kCategoryPath = "/doduzor/getcategoryinfo";
    static constexpr const char* kPostSourceID = "29000014";

    static std::shared_ptr<JobPublishListProxy> create();

    // Sends isvip, jobtypeid, check, PostSourceID and the user id; the answer goes to delegate.
    void reqPublishLimitedDataWithVipJobTypeIdCheckType(const fd::Value& vip, int64_t jobTypeId, int64_t check);
    // A failure goes to a delegate when there is one, else to the block; a null block hears nothing.
    void reqJobNormalPublishCategoryWithDataWithCityIdReqBlock(const std::string& cateId, const std::string& cityId,
                                                               CategoryBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;
    void requestFail(const CategoryBlock& block);

    std::string limitedUrl;
    std::string categoryUrl;
    std::shared_ptr<JobRequestBaseProxy> request;
    std::weak_ptr<JobPublishLimitedDataDelegate> delegate;

private:
    JobPublishListProxy() = default;
};
