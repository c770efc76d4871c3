#pragma once

#include "base/IMBaseObjectModel.h"
#include "foundation/Value.h"

// One vacancy in the words of the publish and modify requests. Filling from a dictionary keeps
// each value as it came (a number stays a number in a text field and the other way round), as
// the requests pass them on unchanged; null is empty.
class JobPubReqDataModel : public IMBaseObjectModel {
public:
    fd::Value infoid, uid, source, postSourceID, jobname, salaryid, salstring, welfareid, welfarestring, cityid,
        localid, circleid, address, addressid, longitude, latitude, jobtypeid, jobtype, jobcontent, eduid, edu,
        personnumber, experienceid, experience, companyname, phone, contact, lights;

    void objectFromDictionary(const fd::Value& dictionary) override;

protected:
    void declareFields(Fields& f) const override;
};
