/*
 * Registers the item's title, value text and option height under their own names.
 */
#include "resumes/candidates/JobCandidateDetailItem.h"

void JobCandidateDetailItem::declareFields(Fields& f) const {
    f("title", &JobCandidateDetailItem::title);
    f("detailText", &JobCandidateDetailItem::detailText);
    f("optionViewHeight", &JobCandidateDetailItem::optionViewHeight);
}
