#pragma once

#include "base/IMBaseObjectModel.h"

#include <optional>
#include <string>

// One interview question of the fast-hire service's list.
class JobInterviewProblemModel : public IMBaseObjectModel {
public:
    std::optional<std::string> question;
    std::optional<double> type;  // carried, shown nowhere

protected:
    void declareFields(Fields& f) const override {
        f("question", &JobInterviewProblemModel::question);
        f("type", &JobInterviewProblemModel::type);
    }
};
