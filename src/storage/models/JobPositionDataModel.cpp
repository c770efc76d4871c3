#include "storage/models/JobPositionDataModel.h"

void JobPositionDataModel::declareFields(Fields& f) const {
    f("jobtitle", &JobPositionDataModel::jobtitle);
    f("updatetime", &JobPositionDataModel::updatetime);
    f("cityname", &JobPositionDataModel::cityname);
    f("jobtype", &JobPositionDataModel::jobtype);
    f("years", &JobPositionDataModel::years);
    f("sal", &JobPositionDataModel::sal);
    f("companyname", &JobPositionDataModel::companyname);
    f("jobid", &JobPositionDataModel::jobid);
    f("joburl", &JobPositionDataModel::joburl);
}
