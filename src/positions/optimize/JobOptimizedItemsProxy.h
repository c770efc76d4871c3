#pragma once

#include "net/JobRequestBaseProxy.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Candidates by type string ("0" to "3").
using JobOptimizeItemsByType = std::map<std::string, JobOptimizePositionList>;

class JobOptimizeditemsDelegate {
public:
    virtual ~JobOptimizeditemsDelegate() = default;
    virtual void requestOnSuccess(const JobOptimizeItemsByType& items) { (void)items; }
    virtual void requestOnFailure(const std::string& message) { (void)message; }
};

// The optimisation check: asks the web API, kind after kind, which positions qualify ("0" for an
// ordinary account; "1", "2", "3" for a recruiting VIP), one request at a time. A refusal of one
// kind is an empty list; a failed request ends the check. Main thread.
class JobOptimizedItemsProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobOptimizedItemsProxy> {
public:
    static constexpr const char* kPath = "/doduzor/forwarding/optimizeditems";

    static std::shared_ptr<JobOptimizedItemsProxy> init();
    void setOptimizeditemsDelegate(std::weak_ptr<JobOptimizeditemsDelegate> d) { optimizeditemsDelegate = std::move(d); }

    // Starts the whole check.
    void getOptimizeditems();
    // One request for one type.
    void getOptimizedItems(const std::string& type);
    // The type after `type` in the queue ("-1" asks for the first); "-1" when there is none.
    std::string nextType(const std::string& type) const;

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string optimizeditemsUrl;
    std::vector<std::string> requestQueue;
    JobOptimizeItemsByType responseItems;
    std::weak_ptr<JobOptimizeditemsDelegate> optimizeditemsDelegate;

private:
    JobOptimizedItemsProxy() = default;
};
