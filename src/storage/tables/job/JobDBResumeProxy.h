#pragma once

#include "storage/models/JobModels.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <vector>

using ResumeRows = std::vector<std::shared_ptr<JobResumeModel>>;

// Resumes received by the hub (jobresume): items of type below 4, capped at 250.
class JobDBResumeProxy : public IMDataBaseTableProxy {
public:
    static constexpr int kKeep = 250;

    bool createTab();
    bool insert_JobResume(const JobResumeModel* model);
    std::shared_ptr<JobResumeModel> get_LastResume();
    // Highest sort id first, at most 250; rows older than the 250th are deleted.
    ResumeRows get_AllResume();
    bool delete_OldRows(int64_t sortid);
    void delete_resume(const JobResumeModel& model);
};

// Phone-call records (jobphone): items of type 4 or more; a stored record is never rewritten.
class JobDBPhoneProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_JobResume(const JobResumeModel* model);
    JobMessagePhoneModel phone_resume();
    bool update_phone_resume();
};
