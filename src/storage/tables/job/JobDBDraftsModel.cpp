/*
 * Builds a typed draft from a dictionary in two passes: the base class fills the fields by the
 * names in declareFields, then initOtherData overlays values kept under other keys or in the user
 * state. The second pass has to come last, as it is meant to override the first.
 */
#include "storage/tables/job/JobDBDraftsModel.h"

#include "storage/memory/IMMemMgr.h"
#include "storage/proxy/DictionaryText.h"

#include <cstdlib>

std::shared_ptr<JobDBDraftsModel> JobDBDraftsModel::initWithDictionary(const fd::Value& dictionary) {
    auto model = IMBaseObjectModel::initWithDictionary<JobDBDraftsModel>(dictionary);
    model->initOtherData(dictionary);
    return model;
}

// The company, jobname, contact and salaryid are assigned even when their source is absent, so
// values the first pass found under the fields' own names don't survive. The circleid is replaced
// only when displocalids yields text, and atoll stops at the first non-digit: "123,456" gives 123.
void JobDBDraftsModel::initOtherData(const fd::Value& d) {
    auto zp = IMMemMgr::sharedInstance().zpVipInfo;
    companyname = zp ? zp->companyname : std::nullopt;
    jobname = dictionaryText(d, "title");
    contact = dictionaryText(d, "contactperson");
    salaryid = dictionaryText(d, "salid");
    if (auto circle = dictionaryText(d, "displocalids")) circleid = std::atoll(circle->c_str());
}

// Each string is the dictionary key matched to the member, so renaming one changes which input is
// picked up.
void JobDBDraftsModel::declareFields(Fields& f) const {
    f("type", &JobDBDraftsModel::type);
    f("jobname", &JobDBDraftsModel::jobname);
    f("salaryid", &JobDBDraftsModel::salaryid);
    f("salstring", &JobDBDraftsModel::salstring);
    f("welfareid", &JobDBDraftsModel::welfareid);
    f("welfarestring", &JobDBDraftsModel::welfarestring);
    f("circleid", &JobDBDraftsModel::circleid);
    f("address", &JobDBDraftsModel::address);
    f("addressid", &JobDBDraftsModel::addressid);
    f("longitude", &JobDBDraftsModel::longitude);
    f("latitude", &JobDBDraftsModel::latitude);
    f("jobtypeid", &JobDBDraftsModel::jobtypeid);
    f("jobtype", &JobDBDraftsModel::jobtype);
    f("jobcontent", &JobDBDraftsModel::jobcontent);
    f("eduid", &JobDBDraftsModel::eduid);
    f("edu", &JobDBDraftsModel::edu);
    f("personnumber", &JobDBDraftsModel::personnumber);
    f("experienceid", &JobDBDraftsModel::experienceid);
    f("experience", &JobDBDraftsModel::experience);
    f("companyname", &JobDBDraftsModel::companyname);
    f("phone", &JobDBDraftsModel::phone);
    f("contact", &JobDBDraftsModel::contact);
    f("updatetime", &JobDBDraftsModel::updatetime);
}
