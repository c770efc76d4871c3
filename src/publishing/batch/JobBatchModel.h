#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One row of the batch flow: a typical vacancy of the batch job list, or one field of the
// shop-information form (there `jobid` holds the id behind the value and `jobinfo` the value).
class JobBatchModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobid, jobtitle, salid, sal, jobinfo, itemImageName, itemPrompt;
    // Job list: on while the job row is drawn, off for the summary row. Shop form: typed input.
    bool isCheck = false;
    bool isNumberKeyboard = false;
    // Job list: checked for publishing.
    bool isSelected = false;
    // Shop form: lines of the row's input.
    std::optional<int64_t> lineNum;

protected:
    void declareFields(Fields& f) const override;
};
