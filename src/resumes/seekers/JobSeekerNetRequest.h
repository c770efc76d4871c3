#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>

class JobResumeRequestModel;
class JobSeekerListReply;

// What a job-seeker list request tells its owner; both optional.
class JobSeekerNetRequestDeletate {
public:
    virtual ~JobSeekerNetRequestDeletate() = default;
    // The parsed reply, or nothing when it carried none; the tag names the request.
    virtual void requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model, int tag) {}
    virtual void requestFinishWithFailAndTag(const std::string& message, int tag) {}
    // The same with the ticket the request was sent with (0 when none); by default the above.
    virtual void requestFinishWithModelAndTagForTicket(const std::shared_ptr<JobSeekerListReply>& model, int tag,
                                                       uint64_t ticket) {
        (void)ticket;
        requestFinishWithModelAndTag(model, tag);
    }
    virtual void requestFinishWithFailAndTagForTicket(const std::string& message, int tag, uint64_t ticket) {
        (void)ticket;
        requestFinishWithFailAndTag(message, tag);
    }
};

// The job-seeker lists and their filter dictionaries on the web API host
// ("/doduzor/forwarding/<name>", GET). One object may run several requests at once.
class JobSeekerNetRequest : public std::enable_shared_from_this<JobSeekerNetRequest> {
public:
    enum Tag { kHotJobs = 101, kExperience = 102, kEducation = 103, kAges = 104, kResumes = 105, kGroups = 106,
               kPositions = 107 };

    static std::shared_ptr<JobSeekerNetRequest> initWithDelegate(std::weak_ptr<JobSeekerNetRequestDeletate> delegate);

    std::weak_ptr<JobSeekerNetRequestDeletate> delegate;

    // `ticket` comes back with the answer, so the owner can tell which of its requests it answers.
    void requestMethodWithStrAndParamDicTagWithMethod(const std::string& name, const fd::Value& parameters, int tag,
                                                      const std::string& method, uint64_t ticket = 0);
    void requestHotJobList();
    void requestWorkExperlist();
    void requestEdulist();
    void requestAgeList();
    void sendResumeListWithReqModel(const JobResumeRequestModel& model, uint64_t ticket = 0);
    void requestGroupList();
    void requestJobList();

    // The localized "server_fail" text every failure carries.
    static std::string failText();

private:
    void finish(const fd::Value* reply, int tag, uint64_t ticket);
};
