#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Results of the batch flow's list and shop-update requests. Each does nothing unless overridden.
class JobBatchDelegate {
public:
    virtual ~JobBatchDelegate() = default;
    virtual void reqJobBatchShopUpdateSuccess(const fd::Value& result) { (void)result; }
    // result: the reply's "result" or null.
    virtual void reqJobBatchShopUpdateFailErrorMsg(const fd::Value& result, const std::string& message) {
        (void)result, (void)message;
    }
    // result: the array of typical job dictionaries.
    virtual void reqJobBatchJobListSuccess(const fd::Value& result) { (void)result; }
    virtual void reqJobBatchJobListFail(const std::string& message) { (void)message; }
};

// The batch flow's requests besides the submission: a shop type's typical jobs and the shop
// update (web API host), the day's remaining count (publish host). Main thread.
class JobBatchProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobBatchProxy> {
public:
    // result: the reply's "result" (a dictionary with "count" on success) or the failure text;
    // message: the reply's "resultmsg" (none when absent) or the failure text.
    using PostCountBlock =
        std::function<void(const fd::Value& result, const std::optional<std::string>& message, bool success)>;

    static constexpr const char* kJobListPath = "/doduzor/forwarding/getcompanyjoblist";
    static constexpr const char* kShopUpdatePath = "/doduzor/forwarding/setcominfo";
    static constexpr const char* kPostCountPath = "/tessel/getbathpostcout";
    static constexpr const char* kPostSourceID = "29000014";
    static constexpr const char* kNetworkFailText = "网络不给力，请稍后重试";

    static std::shared_ptr<JobBatchProxy> create();

    // params: "type" and "localid", sent unchanged (GET).
    void reqJobBatchJobListWithType(const fd::Value& params);
    // params: the shop form's keys, sent unchanged (POST).
    void reqJobBatchUpadateWithData(const fd::Value& params);
    // Sends "uid" then "PostSourceID"; the block is called once.
    void reqJobBatchPostCout(PostCountBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::weak_ptr<JobBatchDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<JobBatchDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string updateUrl;
    std::string listUrl;

private:
    JobBatchProxy() = default;
    std::weak_ptr<JobBatchDelegate> delegate_;
};
