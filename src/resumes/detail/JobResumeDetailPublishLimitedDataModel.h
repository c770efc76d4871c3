#pragma once

#include "base/IMBaseObjectModel.h"

// Whether the employer may publish another job.
class JobResumeDetailPublishLimitedDataModel : public IMBaseObjectModel {
public:
    bool canpublish = false;

protected:
    void declareFields(Fields& f) const override { f("canpublish", &JobResumeDetailPublishLimitedDataModel::canpublish); }
};
