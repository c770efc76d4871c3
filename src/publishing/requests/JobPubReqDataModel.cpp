/*
 * Fills a job request record from a dictionary and declares its fields by name for the base
 * class's Fields visitor. The two field lists here hold the same names in the same order, one
 * bound to a record's values and the other to member pointers. A new field has to be added to
 * both, or one of the two ways will pass over it.
 */
#include "publishing/requests/JobPubReqDataModel.h"

#include <utility>

namespace {

// Calls visit with the key and a writable reference for each listed field, so the visitor can
// change the record directly.
template <class Visit>
void eachReqField(JobPubReqDataModel& m, Visit&& visit) {
    visit("infoid", m.infoid);
    visit("uid", m.uid);
    visit("source", m.source);
    // Keys are matched by exact case: this one starts with a small p, unlike the "PostSourceID"
    // entry of the publish request.
    visit("postSourceID", m.postSourceID);
    visit("jobname", m.jobname);
    visit("salaryid", m.salaryid);
    visit("salstring", m.salstring);
    visit("welfareid", m.welfareid);
    visit("welfarestring", m.welfarestring);
    visit("cityid", m.cityid);
    visit("localid", m.localid);
    visit("circleid", m.circleid);
    visit("address", m.address);
    visit("addressid", m.addressid);
    visit("longitude", m.longitude);
    visit("latitude", m.latitude);
    visit("jobtypeid", m.jobtypeid);
    visit("jobtype", m.jobtype);
    visit("jobcontent", m.jobcontent);
    visit("eduid", m.eduid);
    visit("edu", m.edu);
    visit("personnumber", m.personnumber);
    visit("experienceid", m.experienceid);
    visit("experience", m.experience);
    visit("companyname", m.companyname);
    visit("phone", m.phone);
    visit("contact", m.contact);
    visit("lights", m.lights);
}

}  // namespace

// Merges instead of resetting: a missing or null entry keeps the field's present value, so
// {"cityid": 1, "localid": null} sets the city and leaves the district alone. A null therefore
// can't clear a field. Values are taken over in whatever kind they have, without conversion, so
// readers must check the kind, as reqParametersFromModel does for jobcontent.
void JobPubReqDataModel::objectFromDictionary(const fd::Value& dictionary) {
    if (!dictionary.is_object()) return;
    eachReqField(*this, [&](const char* name, fd::Value& field) {
        auto found = dictionary.find(name);
        if (found != dictionary.end() && !found->is_null()) field = *found;
    });
}

// Hands over member pointers, not values, so the list is the same for every record and doesn't
// depend on what this one holds.
void JobPubReqDataModel::declareFields(Fields& f) const {
    f("infoid", &JobPubReqDataModel::infoid);
    f("uid", &JobPubReqDataModel::uid);
    f("source", &JobPubReqDataModel::source);
    f("postSourceID", &JobPubReqDataModel::postSourceID);
    f("jobname", &JobPubReqDataModel::jobname);
    f("salaryid", &JobPubReqDataModel::salaryid);
    f("salstring", &JobPubReqDataModel::salstring);
    f("welfareid", &JobPubReqDataModel::welfareid);
    f("welfarestring", &JobPubReqDataModel::welfarestring);
    f("cityid", &JobPubReqDataModel::cityid);
    f("localid", &JobPubReqDataModel::localid);
    f("circleid", &JobPubReqDataModel::circleid);
    f("address", &JobPubReqDataModel::address);
    f("addressid", &JobPubReqDataModel::addressid);
    f("longitude", &JobPubReqDataModel::longitude);
    f("latitude", &JobPubReqDataModel::latitude);
    f("jobtypeid", &JobPubReqDataModel::jobtypeid);
    f("jobtype", &JobPubReqDataModel::jobtype);
    f("jobcontent", &JobPubReqDataModel::jobcontent);
    f("eduid", &JobPubReqDataModel::eduid);
    f("edu", &JobPubReqDataModel::edu);
    f("personnumber", &JobPubReqDataModel::personnumber);
    f("experienceid", &JobPubReqDataModel::experienceid);
    f("experience", &JobPubReqDataModel::experience);
    f("companyname", &JobPubReqDataModel::companyname);
    f("phone", &JobPubReqDataModel::phone);
    f("contact", &JobPubReqDataModel::contact);
    f("lights", &JobPubReqDataModel::lights);
}
