/*
 * Declares the stored fields of a job entry to the base model, keyed by the member names.
 */
#include "publishing/manager/JobPublishModel.h"

void JobPublishModel::declareFields(Fields& f) const {
    f("jobid", &JobPublishModel::jobid);
    f("jobtitle", &JobPublishModel::jobtitle);
    f("jobinfo", &JobPublishModel::jobinfo);
    f("isSelect", &JobPublishModel::isSelect);
    f("salid", &JobPublishModel::salid);
    f("sal", &JobPublishModel::sal);
}
