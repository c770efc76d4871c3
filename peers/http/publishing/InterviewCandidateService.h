#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class CompanyRecords;
class PeerStore;

// The fast-hire interview candidates on the local peers (every path GET, replies
// {"resultcode", "resultmsg", "result"}; the acting user is the ticket's): "/getinterviewerlist"
// pages a user's candidates ("jobid", "isinvite" 1 for the booked ones, "page", "pagesize")
// with the chances left ("leftnum") and the interviews booked ("datenum");
// "/sendinterviewinvitation" books the candidate "did" for the position " jid" and spends a
// chance; "/notInterview" reports a booked candidate's no-show; "/getinvitationdata" answers what
// an invitation of the job seeker "ruserid" is filled from (the user's company profile, with its
// contact's name and phone: only for a ticket the passport issued to the account, see
// setTicketOf, else -100 "请先登录"); "/zvresume" is a candidate's
// resume page. The web API's "/doduzor/forwarding/getcompanyinfo2" answers the user's company
// profile ({"respCode", "respData": JSON text}), which the invitation form fills from; its update
// is batch publishing's (BatchPublishService), on the same company records. Each user starts with the demo candidates (23, states 0 to 3, two positions)
// and 10 chances; the demo candidates wait on the two sample fast-hire positions ("31001", 8
// chances left, and "31002", none left), whose rows count them (jobCounts). Thread-safe.
class InterviewCandidateService {
public:
    static constexpr const char* kListPath = "/getinterviewerlist";
    static constexpr const char* kInvitePath = "/sendinterviewinvitation";
    static constexpr const char* kNotInterviewPath = "/notInterview";
    static constexpr const char* kInvitationDataPath = "/getinvitationdata";
    static constexpr const char* kResumePath = "/zvresume";
    static constexpr const char* kCompanyInfoPath = "/doduzor/forwarding/getcompanyinfo2";
    static constexpr int64_t kChances = 10;
    static constexpr const char* kDemoJobs[] = {"31001", "31002"};

    InterviewCandidateService();
    ~InterviewCandidateService();
    InterviewCandidateService(const InterviewCandidateService&) = delete;
    InterviewCandidateService& operator=(const InterviewCandidateService&) = delete;

    // The ticket the passport issued last to an account ("UID=...&TK=..."), empty when none;
    // set before install.
    void setTicketOf(std::function<std::string(uint64_t uid)> ticketOf);
    void install(const HostPeers& hosts);
    // Keeps each user's candidates, chances and the chances of its positions in `store`, a row
    // each (a user's demo candidates once they are made; a change writes its rows alone; a
    // request reads the rows it shows); an earlier version's one record per user moves into rows
    // once (a record of the wrong shape is passed over). A kept candidate's page on this host is
    // served at the host the list is asked at.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Which users start with the demo candidates (every user unless set); the others with none.
    void setSampled(std::function<bool(uint64_t user)> sampled);

    // Replaces a user's candidates (an array of resume records with "did") and chances.
    void setCandidates(uint64_t uid, const nlohmann::ordered_json& candidates, int64_t chances = kChances);
    // The company records the profile's requests read and write (its own until given others).
    void setCompanyRecords(std::shared_ptr<CompanyRecords> records);
    // Replaces a user's company profile (null: the sample profile).
    void setCompanyProfile(uint64_t uid, const nlohmann::ordered_json& profile);
    static nlohmann::ordered_json demoCompanyProfile();
    // The share of the counted fields filled (CompanyRecords::completeness).
    static int64_t companyCompleteness(const nlohmann::ordered_json& profile);
    static void updateCompanyProfile(nlohmann::ordered_json& profile,
                                     const std::vector<std::pair<std::string, std::string>>& form);
    // What a fast-hire position's row counts of its candidates ("unreadnum", "consumenum" booked,
    // "leftnum" chances), for a position whose candidates are kept here; `pageBase` serves a
    // user's first demo candidates.
    std::optional<nlohmann::ordered_json> jobCounts(uint64_t uid, const std::string& jobid, const std::string& pageBase);
    // A user's candidates as they stand.
    nlohmann::ordered_json candidates(uint64_t uid) const;
    // The demo candidates; their pages point at `pageBase` + "/zvresume?did=N"; updated on the day
    // of `firstStart` (ms since 1970; 0: today).
    static nlohmann::ordered_json demoCandidates(const std::string& pageBase, int64_t firstStart = 0);
    // When the home was first started (ms since 1970), which the demo candidates are dated from.
    void setFirstStart(int64_t firstStart);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
