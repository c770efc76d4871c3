/*
 * Maps a refused publish reply onto its fields and decides whether phone binding should take over.
 */
#include "storage/models/JobPublishFailedModel.h"

void JobPublishFailedModel::declareFields(Fields& f) const {
    f("jobid", &JobPublishFailedModel::jobid);
    f("companypercent", &JobPublishFailedModel::companypercent);
    f("companyper", &JobPublishFailedModel::companyper);
    f("gokucode", &JobPublishFailedModel::gokucode);
    f("gokuphone", &JobPublishFailedModel::gokuphone);
    f("gokuencrypt", &JobPublishFailedModel::gokuencrypt);
    f("gokudispcityid", &JobPublishFailedModel::gokudispcityid);
    f("gokubdcode", &JobPublishFailedModel::gokubdcode);
    f("gokubdmsg", &JobPublishFailedModel::gokubdmsg);
    f("gokumsg", &JobPublishFailedModel::gokumsg);
    f("isAltered", &JobPublishFailedModel::isAltered);
    f("canUseMobile", &JobPublishFailedModel::canUseMobile);
}

// Tests presence, not content: an empty gokucode counts as well. A model with only messages, such
// as gokumsg, gives false.
bool jobPublishRefusalNeedsBinding(const JobPublishFailedModel& model) {
    return model.gokucode.has_value() || model.gokubdcode.has_value();
}
