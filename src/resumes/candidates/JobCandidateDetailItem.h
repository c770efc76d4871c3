#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// A title and its value for a native candidate detail.
class JobCandidateDetailItem : public IMBaseObjectModel {
public:
    std::optional<std::string> title, detailText;
    double optionViewHeight = 0;

protected:
    void declareFields(Fields& f) const override;
};
