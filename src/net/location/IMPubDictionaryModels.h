/*
 * Gives each entry of the recruiting dictionaries a typed model. The classes name their reply keys
 * in declareFields and tie them to their members, and the base class does the reading;
 * IMPubPersonalizedProxy builds one model per reply entry this way. The members are optional, so
 * an absent value can be told from an empty text or a zero.
 */
#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// The entries of the recruiting dictionaries, filled from the reply's elements by field name.
// Text fields take a number as its text; number fields read a text as a number; a missing key
// leaves its field empty.

class IMPubSalaryLevelsDataModel : public IMBaseObjectModel {
public:
    // The id stays a text even if the reply sends a number, unlike the numeric ids of welfare,
    // experience, education, age and district.
    std::optional<std::string> salstring, salid;

protected:
    // The quoted name is the reply's key, so changing it breaks the filling, while the member
    // itself may be renamed freely. A member not listed here stays empty.
    void declareFields(Fields& f) const override {
        f("salstring", &IMPubSalaryLevelsDataModel::salstring);
        f("salid", &IMPubSalaryLevelsDataModel::salid);
    }
};

// A trade.
class JobBaseKeyValueModel : public IMBaseObjectModel {
public:
    // Filled from the getjobtypelist reply, which is separate from the job type tree below.
    std::optional<std::string> id, name;

protected:
    void declareFields(Fields& f) const override {
        f("id", &JobBaseKeyValueModel::id);
        f("name", &JobBaseKeyValueModel::name);
    }
};

// A job type of the two-level tree; `parented` is its parent's id.
class IMPubJobTypeDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> jobtypecontent, jobid, parented;

protected:
    void declareFields(Fields& f) const override {
        f("jobtypecontent", &IMPubJobTypeDataModel::jobtypecontent);
        // Passing this id to obtainJobTypeWithIdRespBlock asks for the type's children.
        f("jobid", &IMPubJobTypeDataModel::jobid);
        f("parented", &IMPubJobTypeDataModel::parented);
    }
};

class IMPubWelfareDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> welfarestring;
    // A reply's "3" and 3 both end up as the number 3.
    std::optional<int64_t> welfareid;

protected:
    void declareFields(Fields& f) const override {
        f("welfarestring", &IMPubWelfareDataModel::welfarestring);
        f("welfareid", &IMPubWelfareDataModel::welfareid);
    }
};

class IMPubExperienceDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> expername;
    std::optional<int64_t> experid;

protected:
    void declareFields(Fields& f) const override {
        f("expername", &IMPubExperienceDataModel::expername);
        f("experid", &IMPubExperienceDataModel::experid);
    }
};

class IMPubEducationDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> eduname;
    std::optional<int64_t> eduid;

protected:
    void declareFields(Fields& f) const override {
        f("eduname", &IMPubEducationDataModel::eduname);
        f("eduid", &IMPubEducationDataModel::eduid);
    }
};

class IMPubAgeDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> agestring;
    std::optional<int64_t> ageid;

protected:
    void declareFields(Fields& f) const override {
        f("agestring", &IMPubAgeDataModel::agestring);
        f("ageid", &IMPubAgeDataModel::ageid);
    }
};

// A district of a city.
class IMPubAreaDataModel : public IMBaseObjectModel {
public:
    std::optional<std::string> districtname;
    // A number here, while areaId of IMPubAddressDataModel is a text, so the two need converting
    // before they are compared.
    std::optional<int64_t> districtid, level;
    // Check both before use: an unset coordinate is not the position 0, 0.
    std::optional<double> longitude, latitude;

protected:
    void declareFields(Fields& f) const override {
        f("districtname", &IMPubAreaDataModel::districtname);
        f("districtid", &IMPubAreaDataModel::districtid);
        f("level", &IMPubAreaDataModel::level);
        f("longitude", &IMPubAreaDataModel::longitude);
        f("latitude", &IMPubAreaDataModel::latitude);
    }
};
