#pragma once

#include "storage/models/JobBaseModel.h"
#include "storage/models/JobResumeCellModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One job seeker's resume as every recruiting list passes it around. Server values of many
// shapes reach the fields through the setters (setName(value), ...), which keep the aliases
// (rid/resumeid, url/resumeurl, applyjob/applyposition, id/uid/ruserid, bus/business,
// dis/grab_distance/distance) in step and convert flags and ids. A dictionary fill goes
// through the setters in declaration order. Assigning a member directly sets that field alone.
class JobResumeModel : public JobBaseModel {
public:
    JobResumeModel() = default;
    // Filled from the dictionary; an absent type becomes 0.
    static std::shared_ptr<JobResumeModel> initWithDictionary(const fd::Value& dictionary);

    void objectFromDictionary(const fd::Value& dictionary) override;

    std::optional<int64_t> rid, resumeid;
    std::optional<std::string> name;
    std::optional<int64_t> sex, age;
    std::optional<std::string> phone, experience, currentposition, applyposition, applypositionid, senddate,
        updatedate, update, date;
    std::optional<int64_t> servertime;
    std::optional<std::string> educational, url, evaluation;
    std::optional<int64_t> isdel, isfree, type, id, isread;
    std::optional<std::string> business;
    std::optional<int64_t> sortid, ruserid, isTessPushed;
    std::optional<std::string> entphone, sexStr, resumeurl, focusjob, position;
    std::optional<int64_t> distance, isresume, isonline, ispush, isdownload;
    std::optional<std::string> applyjob, applyjobid, uid;
    bool isSelected = false;
    std::optional<int64_t> num, meters, infoid, status, sortStatus;
    std::optional<std::string> grab_distance;
    std::optional<int64_t> matching, lineType, robtime;
    std::optional<std::string> jid, jname, cname, cid, isdate, sourcetype, bus, pos, edu, exp, dis;
    std::optional<int64_t> validposition;
    std::optional<std::string> imageUrl, idsal, hometown;
    std::optional<int64_t> isinvite;
    std::optional<std::string> local, image, enter, kfphone, time;
    std::optional<int64_t> did;

    // Setters; a null value is "nothing".
    void setRid(const fd::Value& v);
    void setResumeid(const fd::Value& v);
    void setSex(const fd::Value& v);
    void setApplyposition(const fd::Value& v);
    void setApplypositionid(const fd::Value& v);
    void setUrl(const fd::Value& v);
    void setResumeurl(const fd::Value& v);
    void setId(const fd::Value& v);
    void setRuserid(const fd::Value& v);
    void setUid(const fd::Value& v);
    void setDistance(const fd::Value& v);
    void setApplyjob(const fd::Value& v);
    void setApplyjobid(const fd::Value& v);
    void setJid(const fd::Value& v);
    void setCname(const fd::Value& v);
    void setBus(const fd::Value& v);
    void setDis(const fd::Value& v);
    void setIsinvite(const fd::Value& v);
    // Any field by its name, as a dictionary fill sets it; false for a name the record lacks.
    bool setValueForKey(const std::string& key, const fd::Value& v);

    // Flag (isBool) or id conversion of any value; an absent value gives 0.
    static int64_t changeIdToNumber(const fd::Value& v, bool isBool);
    // Numbers in decimal, texts unchanged, anything else "0" when absent and "1" when present.
    static std::string changeIdToString(const fd::Value& v);
    // Present, a text, not empty, not "null" in any case and not "(null)".
    static bool isUsableText(const fd::Value& v);
    static bool isUsableText(const std::optional<std::string>& v);

    // A new record with the fields a copy carries.
    std::shared_ptr<JobResumeModel> copy() const;

    // The row of the delivered (1), downloaded (2) and group (3) lists. Kind 1 turns a free
    // resume's own type into 3.
    std::shared_ptr<JobResumeCellDataModel> toSwithSendPageDataStructWithTye(int kind);
    // "今天" for today's date "yyyy-MM-dd", else the text itself.
    static std::string isToday(const std::string& date);
    // The row made anew as the row of a closed resume.
    std::shared_ptr<JobResumeCellDataModel> resumeCloseWithModel(std::shared_ptr<JobResumeCellDataModel> row) const;

protected:
    void declareFields(Fields& f) const override;
};
