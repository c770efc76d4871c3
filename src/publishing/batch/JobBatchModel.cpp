/*
 * Lists each field of a batch row under a text key for the base model's visitor, each key spelled
 * like its member; a new field needs a line here too.
 */
#include "publishing/batch/JobBatchModel.h"

void JobBatchModel::declareFields(Fields& f) const {
    f("jobid", &JobBatchModel::jobid);
    f("jobtitle", &JobBatchModel::jobtitle);
    f("salid", &JobBatchModel::salid);
    f("sal", &JobBatchModel::sal);
    f("jobinfo", &JobBatchModel::jobinfo);
    f("itemImageName", &JobBatchModel::itemImageName);
    f("itemPrompt", &JobBatchModel::itemPrompt);
    f("isCheck", &JobBatchModel::isCheck);
    f("isNumberKeyboard", &JobBatchModel::isNumberKeyboard);
    f("isSelected", &JobBatchModel::isSelected);
    f("lineNum", &JobBatchModel::lineNum);
}
