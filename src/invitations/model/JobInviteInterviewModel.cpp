/*
 * Fills an interview invitation from two sources and turns it into the dictionary the form works
 * on. declareFields ties dictionary keys to members, so the profile keys that are named
 * differently are renamed before objectFromDictionary gets them. The candidate is applied after
 * the profile, and selectedData lays the request's own keys over the plain field dump.
 */
#include "invitations/model/JobInviteInterviewModel.h"

#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"

#include <utility>

void JobInviteInterviewModel::declareFields(Fields& f) const {
    f("cityid", &JobInviteInterviewModel::cityid);
    f("localid", &JobInviteInterviewModel::localid);
    f("longitude", &JobInviteInterviewModel::longitude);
    f("latitude", &JobInviteInterviewModel::latitude);
    f("localname", &JobInviteInterviewModel::localname);
    f("sqid", &JobInviteInterviewModel::sqid);
    f("sqname", &JobInviteInterviewModel::sqname);
    f("phone", &JobInviteInterviewModel::phone);
    f("cityname", &JobInviteInterviewModel::cityname);
    f("time", &JobInviteInterviewModel::time);
    f("address", &JobInviteInterviewModel::address);
    f("contact", &JobInviteInterviewModel::contact);
    f("jobid", &JobInviteInterviewModel::jobid);
    f("jobtitle", &JobInviteInterviewModel::jobtitle);
    f("did", &JobInviteInterviewModel::did);
}

std::shared_ptr<JobInviteInterviewModel> JobInviteInterviewModel::fromCompanyProfile(const fd::Value& profile,
                                                                                     const JobResumeModel* candidate) {
    // A record comes back whatever the input: with a profile that is no object and no candidate,
    // its fields stay absent.
    auto record = std::make_shared<JobInviteInterviewModel>();
    if (profile.is_object()) {
        // The fields the company profile shares with the record, then its own names for the rest.
        fd::Value fields = fd::Value::object();
        for (const char* key : {"cityid", "longitude", "latitude", "sqid", "sqname", "phone", "cityname", "address"})
            if (auto it = profile.find(key); it != profile.end()) fields[key] = *it;
        // Lookup is by exact spelling, so contast must stay as written: a profile with contast "A"
        // yields contact "A".
        for (auto [from, to] : {std::pair{"plocalname", "localname"}, {"contast", "contact"}, {"plocalid", "localid"}})
            if (auto it = profile.find(from); it != profile.end()) fields[to] = *it;
        record->objectFromDictionary(fields);
    }
    if (candidate) {
        record->did = candidate->did;
        record->jobid = candidate->jid;
        record->jobtitle = candidate->jname;
    }
    return record;
}

fd::Value JobInviteInterviewModel::selectedData() const {
    fd::Value data = modelToDictionary().value_or(fd::Value::object());
    if (!data.is_object()) data = fd::Value::object();
    // Set after the dump so that these values win over it. An absent text becomes an empty string:
    // sqid "12" gives circleid "12", while an absent contact gives contactperson "".
    data["circleid"] = sqid.value_or("");
    data["contactperson"] = contact.value_or("");
    data["infoid"] = jobid.value_or("");
    // "%@" of an absent number.
    data["did"] = did ? std::to_string(*did) : std::string("(null)");
    data["cityname"] = cityname.value_or("");
    data["localname"] = localname.value_or("");
    data["circlename"] = sqname.value_or("");
    return data;
}
