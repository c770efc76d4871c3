#pragma once

#include "foundation/Value.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One row of the one-tap optimisation course: one kind of optimisation and its positions.
struct JobOptimizeCourseViewCellData {
    std::string type;       // "0" to "3", sent as the batch request's "type"
    std::string titleText;
    bool complete = false;  // the row's batch request came back
    JobOptimizePositionList optimizeItems;
    // The batch reply's "result" elements, in order; unset until a reply with "resultcode" 0.
    std::optional<std::vector<fd::Value>> disposeOptimizeItems;
};
