#pragma once

#include "net/JobRequestBaseProxy.h"
#include "positions/optimize/JobOptimizeCourseViewCellData.h"

#include <memory>
#include <string>

class JobBatchdooptimizedDelegate {
public:
    virtual ~JobBatchdooptimizedDelegate() = default;
    virtual void requestOnSuccess(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) { (void)row; }
    virtual void requestOnFailure(const std::string& message) { (void)message; }
};

// Applies one kind's action to a course row's positions: POST "type" and "ids" (the positions'
// ids joined by ","). A reply that arrives counts as done, whatever the server's result code.
class JobBatchdoOptimizedProxy : public JobRequestDelegate,
                                 public std::enable_shared_from_this<JobBatchdoOptimizedProxy> {
public:
    static constexpr const char* kPath = "/doduzor/batchdooptimized";

    static std::shared_ptr<JobBatchdoOptimizedProxy> init();
    void setBatchdooptimizedDelegate(std::weak_ptr<JobBatchdooptimizedDelegate> d) {
        batchdooptimizedDelegate = std::move(d);
    }

    void batchdooptimized(const std::shared_ptr<JobOptimizeCourseViewCellData>& row);
    // The "ids" parameter of a row.
    static std::string idsOf(const JobOptimizeCourseViewCellData& row);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string batchdooptimizedUrl;
    std::weak_ptr<JobBatchdooptimizedDelegate> batchdooptimizedDelegate;

private:
    JobBatchdoOptimizedProxy() = default;
};
