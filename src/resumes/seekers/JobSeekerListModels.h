#pragma once

#include "storage/models/JobBaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The parameters of one resume-list request; every field may be absent.
class JobResumeRequestModel {
public:
    std::optional<int64_t> uid;
    std::optional<int64_t> type;  // 0 grouped job seekers, 1 downloaded, 2 delivered
    std::optional<int64_t> p;     // page, from 1
    std::optional<int64_t> age, exper, edu, pid;
    std::optional<int64_t> keyword;  // kept, never sent
    std::optional<int64_t> gid;      // -1: no group chosen
    std::optional<int64_t> ps;       // page size

    // "uid", "type", "p", "age", "exper", "edu", "pid", "gid", "ps", those present, in this order.
    fd::Value returnKeyValue() const;
};

// The entries of the filter and dictionary lists, filled from the reply's own keys.
class JobHotPositionModel : public JobBaseModel {
public:
    std::optional<std::string> cateName, searchName;

protected:
    void declareFields(Fields& f) const override {
        f("catename", &JobHotPositionModel::cateName);
        f("searchname", &JobHotPositionModel::searchName);
    }
};

class JobWorkExperListModel : public JobBaseModel {
public:
    std::optional<std::string> experId, experName;

protected:
    void declareFields(Fields& f) const override {
        f("experid", &JobWorkExperListModel::experId);
        f("expername", &JobWorkExperListModel::experName);
    }
};

class JobWorkEdulistModel : public JobBaseModel {
public:
    std::optional<std::string> eduId, eduName;

protected:
    void declareFields(Fields& f) const override {
        f("eduid", &JobWorkEdulistModel::eduId);
        f("eduname", &JobWorkEdulistModel::eduName);
    }
};

class JobWorkAgeListModel : public JobBaseModel {
public:
    std::optional<std::string> ageId, ageString;

protected:
    void declareFields(Fields& f) const override {
        f("ageid", &JobWorkAgeListModel::ageId);
        f("agestring", &JobWorkAgeListModel::ageString);
    }
};

class JobGroupListModel : public JobBaseModel {
public:
    std::optional<int64_t> groupId;
    std::optional<std::string> groupName;

protected:
    void declareFields(Fields& f) const override {
        f("groupid", &JobGroupListModel::groupId);
        f("groupname", &JobGroupListModel::groupName);
    }
};

class JobDeliverPositionModel : public JobBaseModel {
public:
    std::optional<std::string> jobid, jobname;

protected:
    void declareFields(Fields& f) const override {
        f("jobid", &JobDeliverPositionModel::jobid);
        f("jobname", &JobDeliverPositionModel::jobname);
    }
};

// One parsed reply of the job-seeker lists: "resultcode" and "resultmsg" of its data, and its
// entries, each of the tag's class (none when "result" was not a list).
class JobSeekerListReply : public JobBaseModel {
public:
    int tag = 0;
    std::optional<std::vector<std::shared_ptr<JobBaseModel>>> arrList;

    template <class Entry>
    std::vector<std::shared_ptr<Entry>> entries() const {
        std::vector<std::shared_ptr<Entry>> out;
        if (!arrList) return out;
        for (const auto& entry : *arrList)
            if (auto typed = std::dynamic_pointer_cast<Entry>(entry)) out.push_back(std::move(typed));
        return out;
    }
    size_t count() const { return arrList ? arrList->size() : 0; }
};
