#include "storage/models/JobPublishFailedModel.h"

void JobPublishFailedModel::declareFields(Fields& f) const {
    f("gokucode", &JobPublishFailedModel::gokucode);
    f("gokubdcode", &JobPublishFailedModel::gokubdcode);
    f("gokumsg", &JobPublishFailedModel::gokumsg);
    f("gokubdmsg", &JobPublishFailedModel::gokubdmsg);
    f("gokuphone", &JobPublishFailedModel::gokuphone);
    f("gokudispcityid", &JobPublishFailedModel::gokudispcityid);
    f("isAltered", &JobPublishFailedModel::isAltered);
    f("canUseMobile", &JobPublishFailedModel::canUseMobile);
}

JobPublishMgr& JobPublishMgr::sharePublishManager() {
    static JobPublishMgr manager;
    return manager;
}
