#pragma once

#include "base/IMBaseObjectModel.h"
#include "storage/models/JobResumeModel.h"

#include <cstdint>
#include <optional>
#include <string>

// The recruiting side's row models that the job tables exchange with their screens.

// One job category of the publishing screens.
class JobNormalPublishModel : public IMBaseObjectModel {
public:
    std::optional<std::string> typeName, typeId, typeCode, upTypeName, type;
    int64_t typeWeight = 0;  // not stored

protected:
    void declareFields(Fields& f) const override;
};

// The summary of the phone-call records.
struct JobMessagePhoneModel {
    int64_t count = 0;
    int64_t noReadCount = 0;
    std::optional<int64_t> sortId;
};

// One employer-circle post.
class JobCircleModel : public IMBaseObjectModel {
public:
    std::optional<std::string> stateid, jsonStr, ismine;
    int64_t sortid = 0;

protected:
    void declareFields(Fields& f) const override;
};

// One praise or comment of the user.
class jobCirclePraiseOrCommentModel : public IMBaseObjectModel {
public:
    std::optional<std::string> name, type, comment, image, stateid, headimage, timeStr;
    int64_t sortid = 0;  // milliseconds since 1970
    // The display time of sortid.
    void handleProperty();

protected:
    void declareFields(Fields& f) const override;
};

// One circle topic.
class JobTopicModel : public IMBaseObjectModel {
public:
    std::optional<std::string> topicnid, topicname, topicnum, topictype;

protected:
    void declareFields(Fields& f) const override;
};

// A my-information record.
class PTMyInfoModel : public IMBaseObjectModel {
public:
    std::optional<std::string> dataID, companyName, userName, phoneNumber, ext1, ext2, ext3;

protected:
    void declareFields(Fields& f) const override;
};

// A remembered residential community.
class PTVillageHistoryModel : public IMBaseObjectModel {
public:
    std::optional<std::string> dataID, villageID, villageName, ext1, ext2, ext3;

protected:
    void declareFields(Fields& f) const override;
};
