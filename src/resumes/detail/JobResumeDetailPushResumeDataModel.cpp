/*
 * Binds the answer's members to reply keys of the same spelling, so that objectFromDictionary()
 * can fill them; a member left out here would keep its default.
 */
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"

void JobResumeDetailPushResumeDataModel::declareFields(Fields& f) const {
    f("code", &JobResumeDetailPushResumeDataModel::code);
    f("jobs", &JobResumeDetailPushResumeDataModel::jobs);
    f("title", &JobResumeDetailPushResumeDataModel::title);
    f("content", &JobResumeDetailPushResumeDataModel::content);
    f("leftnum", &JobResumeDetailPushResumeDataModel::leftnum);
    f("usednum", &JobResumeDetailPushResumeDataModel::usednum);
    f("otherdatas", &JobResumeDetailPushResumeDataModel::otherdatas);
}
