/*
 * Declares the ten fields under keys equal to their member names; all are optional strings, age
 * and sex included, so numbers are kept as text.
 */
#include "resumes/candidates/JobCandidateModel.h"

void JobCandidateModel::declareFields(Fields& f) const {
    f("imageUrl", &JobCandidateModel::imageUrl);
    f("name", &JobCandidateModel::name);
    f("sex", &JobCandidateModel::sex);
    f("age", &JobCandidateModel::age);
    f("time", &JobCandidateModel::time);
    f("address", &JobCandidateModel::address);
    f("home", &JobCandidateModel::home);
    f("exp", &JobCandidateModel::exp);
    f("position", &JobCandidateModel::position);
    f("place", &JobCandidateModel::place);
}
