/*
 * Ties reply keys to this model's members, so that the base model's filling by field name can
 * reach them.
 */
#include "positions/model/JobFastPositionDataModel.h"

void JobFastPositionDataModel::declareFields(Fields& f) const {
    // Key and member are paired by hand: a member added to the header has no key until it gets a
    // line here. unreadnum, jobtype and leftdays are integers and the rest text, so consumenum,
    // leftnum and totalnum need converting before any arithmetic.
    f("unreadnum", &JobFastPositionDataModel::unreadnum);
    f("cateid", &JobFastPositionDataModel::cateid);
    f("consumenum", &JobFastPositionDataModel::consumenum);
    f("leftnum", &JobFastPositionDataModel::leftnum);
    f("updatetime", &JobFastPositionDataModel::updatetime);
    f("joburl", &JobFastPositionDataModel::joburl);
    f("jobstateid", &JobFastPositionDataModel::jobstateid);
    f("workplace", &JobFastPositionDataModel::workplace);
    f("totalnum", &JobFastPositionDataModel::totalnum);
    f("jobid", &JobFastPositionDataModel::jobid);
    f("sal", &JobFastPositionDataModel::sal);
    f("jobinfo", &JobFastPositionDataModel::jobinfo);
    f("jobtitle", &JobFastPositionDataModel::jobtitle);
    f("jobstate", &JobFastPositionDataModel::jobstate);
    f("workyear", &JobFastPositionDataModel::workyear);
    f("jobtype", &JobFastPositionDataModel::jobtype);
    f("kfphone", &JobFastPositionDataModel::kfphone);
    f("leftdays", &JobFastPositionDataModel::leftdays);
}
