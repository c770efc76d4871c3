#pragma once

#include "base/IMBaseObjectModel.h"
#include "storage/models/JobResumeModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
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

// One topic of the circle.
class JobTopicModel : public IMBaseObjectModel {
public:
    std::optional<std::string> topicname, topicnid, topicnum, topictype;

    // Fills the fields; "topicnum" becomes the decimal text of its integer value ("0" when absent).
    static std::shared_ptr<JobTopicModel> initWithDictionary(const fd::Value& dictionary);

protected:
    void declareFields(Fields& f) const override;
};

using JobTopicList = std::vector<std::shared_ptr<JobTopicModel>>;

// One employer-circle post, from a server dictionary or a row of the feed tables.
class JobCircleModel : public IMBaseObjectModel {
public:
    std::optional<std::string> stateid, name, userid;
    int64_t sortid = 0;  // milliseconds since 1970
    std::optional<std::string> distance, ismine;
    bool isexist = false;
    int64_t type = 0;
    std::optional<std::string> motionurl, motionimage, content, pic, pnum, cnum;
    fd::Value praise;   // list of praise dictionaries, oldest first
    fd::Value comment;  // list of comment dictionaries, oldest first
    fd::Value topicList;  // the "topic" list as received
    std::optional<std::string> phoneCountStr;
    std::optional<int64_t> callnum;
    std::optional<std::string> comyadress, comyname, comyphone, image, laititude, longtitude;

    // Derived.
    std::vector<std::string> images;
    std::optional<std::string> jsonStr;
    bool isSelfPraise = false;
    std::optional<std::string> timeStr;
    std::optional<JobTopicList> topic;  // set when "topic" held a list
    double topicHeight = 0;

    // Fills the fields, keeps the dictionary as pretty JSON in jsonStr, then derives the rest.
    static std::shared_ptr<JobCircleModel> initWithDictionary(const fd::Value& dictionary);
    void handleProperty();
    // isSelfPraise becomes true when the user is among the first ten praisers (never false here).
    void configPraiseData();

    // The height of a topic line for these topics; the circle's screens install it (0 without).
    using TopicHeightRule = std::function<double(const JobTopicList&)>;
    static void setTopicHeightRule(TopicHeightRule rule);

protected:
    void declareFields(Fields& f) const override;
};

// The entry summary of the user's circle.
class JobMyCircleModel : public IMBaseObjectModel {
public:
    std::optional<std::string> myname;
    std::optional<int64_t> cityid, areaid, bussid, typid;
    std::optional<std::string> city, area, buss, brief, circlename, commentnum, praisenum, industry, latitude,
        longitude, name, state, time;

    // Fills the fields; without "typid" it is the integer value of "typeid" (0 when that is absent too).
    static std::shared_ptr<JobMyCircleModel> initWithDictionary(const fd::Value& dictionary);

protected:
    void declareFields(Fields& f) const override;
};

// One praise or comment on the user's posts.
class jobCirclePraiseOrCommentModel : public IMBaseObjectModel {
public:
    std::optional<std::string> name, type, comment, image, stateid, headimage, timeStr;
    int64_t sortid = 0;  // milliseconds since 1970
    // The fields as "%@" texts of the dictionary's values ("(null)" for a missing one).
    static std::shared_ptr<jobCirclePraiseOrCommentModel> initWithWFRespDic(const fd::Value& dictionary);
    // The display time of sortid.
    void handleProperty();

protected:
    void declareFields(Fields& f) const override;
};

// One row of the all-praisers list.
class JobCirclePraiseModel : public IMBaseObjectModel {
public:
    std::optional<std::string> subname, subuid, image, identity, headimage;
    std::optional<int64_t> ispraise, count;
    std::optional<std::string> stateid;
    std::optional<int64_t> ts;  // milliseconds
    std::optional<std::string> timeStr;

    static std::shared_ptr<JobCirclePraiseModel> initWithDictionary(const fd::Value& dictionary);
    void handleProprety();

protected:
    void declareFields(Fields& f) const override;
};

// The operation card at the top of the feed.
class JobCircleOpModel : public IMBaseObjectModel {
public:
    std::optional<std::string> content, headimg, name, pic, html;
    std::vector<std::string> images;

    static std::shared_ptr<JobCircleOpModel> initWithDictionary(const fd::Value& dictionary);
    void handleProperty();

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
