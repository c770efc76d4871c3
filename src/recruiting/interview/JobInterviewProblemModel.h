#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// One interview question a job seeker answers: its text and its kind. Made with
// `IMBaseObjectModel::initWithDictionary<JobInterviewProblemModel>` from a question record.
class JobInterviewProblemModel : public IMBaseObjectModel {
public:
    std::optional<std::string> question;
    std::optional<int64_t> type;

protected:
    void declareFields(Fields& f) const override {
        f("question", &JobInterviewProblemModel::question);
        f("type", &JobInterviewProblemModel::type);
    }
};
