#pragma once

#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace peer {

class PeerStore;

// The resume detail's requests on the local web API, for the acting user of the ticket cookie
// (none: resultcode -1 "请先登录"): the jobs that suit a resume ("/doduzor/forwarding/getmatchjoblist",
// code 5 with the user's jobs (setJobsOf; else the three of jobs()); for resume ids 880000 to 889999 by the last digit: 1 code 5
// without "jobs", 3 code 5 with an empty job list, 2 code 2 (publish first), 6 code 6 (publishing
// again advised, inviting without a job allowed), 0 code 0 (pushed at once, taking a free
// invitation), any other the three jobs);
// pushing a job ("pushresume", POST "ruid", "rid", "infoid" one of the jobs or absent): code 0 with
// "leftnum" the free invitations left, counted down from Options::freeInvites per user, and two
// further job seekers in "otherdatas"; code 2 for those ids ending in 2, code 1 once none is left;
// the read mark ("resumeread", "rid"), deleting ("delresume", POST "rid" and "type" 1 to 3) and
// noting that a delivered resume was seen ("deliveryread", POST "rid", "infoid", "source"); free
// invitations to several job seekers at once ("batchpushresume", POST "ruid" and "rid" joined by
// ",", each taking a free invitation; code 1 when too few are left). The job seekers recommended
// for a job and job offers to them are PreferSeekerService's. Thread-safe.
class ResumeDetailService {
public:
    struct Options {
        int freeInvites = 5;  // pushes each user may make
    };

    ResumeDetailService();
    explicit ResumeDetailService(Options options);
    ~ResumeDetailService();
    ResumeDetailService(const ResumeDetailService&) = delete;
    ResumeDetailService& operator=(const ResumeDetailService&) = delete;

    void install(HttpPeer& peer);
    // Keeps each user's invitations (the free ones used, the resumes pushed) and the resumes read
    // and deleted in `store`, a row each resume and a row each user's count (a change writes its
    // rows; a request reads those it needs); an earlier version's one record per user moves into
    // rows once.
    void keepIn(std::shared_ptr<PeerStore> store);
    // The employer's jobs offered for a resume: JSON text of [{"jobname","jobid","jobtype"}, ...].
    static std::string jobs();
    // The jobs each user is offered instead (the user's own open positions), in that form; a user
    // with none is asked to publish first (code 2).
    void setJobsOf(std::function<nlohmann::ordered_json(uint64_t user)> jobsOf);
    // Whether the user pushed a job to the resume (its "isTessPushed").
    bool pushed(uint64_t user, const std::string& rid) const;
    // Free invitations the user has left.
    int leftInvites(uint64_t user) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
