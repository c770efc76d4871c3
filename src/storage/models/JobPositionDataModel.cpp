/*
 * Fills a posted position from a dictionary and then derives the label of its job type. The
 * derivation depends on the filled jobtype, so it runs last.
 */
#include "storage/models/JobPositionDataModel.h"

#include "base/ValueReading.h"

void JobPositionDataModel::declareFields(Fields& f) const {
    f("jobid", &JobPositionDataModel::jobid);
    f("jobtitle", &JobPositionDataModel::jobtitle);
    f("jobtype", &JobPositionDataModel::jobtype);
    f("looknum", &JobPositionDataModel::looknum);
    f("updatetime", &JobPositionDataModel::updatetime);
    f("unreadnum", &JobPositionDataModel::unreadnum);
    f("jobstate", &JobPositionDataModel::jobstate);
    f("jobclass", &JobPositionDataModel::jobclass);
    f("joburl", &JobPositionDataModel::joburl);
    f("infostate", &JobPositionDataModel::infostate);
    f("murl", &JobPositionDataModel::murl);
    f("sal", &JobPositionDataModel::sal);
    f("jobStateStr", &JobPositionDataModel::jobStateStr);
    f("jobTypeStr", &JobPositionDataModel::jobTypeStr);
    f("workplace", &JobPositionDataModel::workplace);
    f("years", &JobPositionDataModel::years);
    f("totalresume", &JobPositionDataModel::totalresume);
    f("jz", &JobPositionDataModel::jz);
    f("jzurl", &JobPositionDataModel::jzurl);
    f("supportjz", &JobPositionDataModel::supportjz);
    f("bizstate", &JobPositionDataModel::bizstate);
    f("cityname", &JobPositionDataModel::cityname);
    f("companyname", &JobPositionDataModel::companyname);
}

void JobPositionDataModel::objectFromDictionary(const fd::Value& dictionary) {
    // The nested "bizstate" dictionary is poured into an existing record, so one must be in place
    // before the base fill, even if a caller has cleared the pointer.
    if (!bizstate) bizstate = std::make_shared<IMBusinessAccessDataModel>();
    IMBaseObjectModel::objectFromDictionary(dictionary);
    convertProperty();
}

// Overrides a jobTypeStr that came with the dictionary when jobtype is 0, 1 or missing; a missing
// type counts as 0 and reads "兼职". With jobtype 2, say, the text already there is kept.
void JobPositionDataModel::convertProperty() {
    const int64_t type = jobtype.value_or(0);
    if (type == 1) jobTypeStr = "全职";
    else if (type == 0) jobTypeStr = "兼职";
}

// A result of 0 also stands for a missing jobid.
int64_t JobPositionDataModel::jobidValue() const { return jobid ? ValueReading::textLongLongValue(*jobid) : 0; }
