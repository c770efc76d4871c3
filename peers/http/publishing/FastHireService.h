#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;
class PublishService;

// The fast-hire API host on the local peers (every path GET, replies {"resultcode",
// "resultmsg", "result"}): "/zvpublish" publishes one of the user's vacancies with a number of
// interviews and spends that many of the user's orders (kept by the publish service, whose
// can-publish reply shows them); "/getquestionlist" the interview questions of a category
// ("cateid"); "/quickrecruitenter" the user's latest interview candidate (none unless set);
// "/laidian/call" starts a free call from "src" to "dst", "/laidian/cancel" ends one;
// "/getjoblist" the user's fast-hire positions as "jobs" (a starting pair, then those
// published here). The fast-hire web host's "/introduce" is a small page; "/fastjob" (with
// "jobid"), a position's page, is on the web API's host (the page base the positions name). The acting user is the ticket's, never a "uid"
// parameter. Thread-safe.
class FastHireService {
public:
    static constexpr const char* kPublishPath = "/zvpublish";
    static constexpr const char* kQuestionListPath = "/getquestionlist";
    static constexpr const char* kInterviewEntryPath = "/quickrecruitenter";
    static constexpr const char* kCallPath = "/laidian/call";
    static constexpr const char* kCancelPath = "/laidian/cancel";
    static constexpr const char* kIntroducePath = "/introduce";
    static constexpr const char* kJobListPath = "/getjoblist";
    static constexpr const char* kJobPagePath = "/fastjob";

    struct Publication {
        uint64_t uid = 0;
        std::string jobid, jobtitle;
        int64_t ordernumber = 0;
    };

    explicit FastHireService(PublishService& publish);
    ~FastHireService();
    FastHireService(const FastHireService&) = delete;
    FastHireService& operator=(const FastHireService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps the fast-hire publications in `store`, a row each (a publication writes its row
    // alone; a list reads the user's rows); an earlier version's list per user moves into rows
    // once (a user's list of the wrong shape is passed over).
    void keepIn(std::shared_ptr<PeerStore> store);

    // The candidate "/quickrecruitenter" answers for a user (a resume record); null for none.
    void setInterviewCandidate(uint64_t uid, const nlohmann::ordered_json& candidate);
    // The base of the positions' "joburl" (the peer's own address).
    void setPageBase(const std::string& base);
    // Replaces a user's fast-hire positions (before those published here) with a JSON array.
    void setFastJobs(uint64_t uid, const nlohmann::ordered_json& jobs);
    // The starting pair: 31001 with 3 unread candidates and 12 days left, 31002 expired; both
    // dated `day` ("yyyy-mm-dd"; empty: today).
    static nlohmann::ordered_json sampleFastJobs(const std::string& pageBase, const std::string& day = "");
    // When the home was first started: the starting pair is dated that day (today's unless set).
    void setFirstStart(int64_t ms);
    // The account's position of an id as its list holds it (a JSON object; null when it has
    // none): a publication's row takes its date ("updatetime") and salary from there.
    void setPositionOf(std::function<nlohmann::ordered_json(uint64_t user, const std::string& jobid)> positionOf);
    // Which users start with the sample fast-hire jobs (every user unless set); the others with none.
    void setSampled(std::function<bool(uint64_t user)> sampled);
    // Where a position's counts of its candidates come from ("unreadnum", "consumenum", "leftnum"
    // over the row's own; nothing: the row's own), asked with the user, the position and the
    // address the list was asked at.
    using CandidateCounts =
        std::function<std::optional<nlohmann::ordered_json>(uint64_t, const std::string&, const std::string&)>;
    void setCandidateCounts(CandidateCounts counts);
    // The fast-hire publications so far, oldest first.
    std::vector<Publication> publications() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
