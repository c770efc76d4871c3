#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace peer {

class PeerStore;
class ResumePages;

// The recruiting message hub's side of the local web API and publish host: resume messages
// (after "sortid"), the selection count, free resumes of the day (new at the day's first ask) and
// their claim, the service team's messages (after "msgid") with their page and picture, new
// talents, the small-job notice, the message parameters and the invitation counters. The acting user is the one of
// the ticket cookie, never a "uid" or "userid" parameter; "key" is checked where the app sends
// it. Every user (or those Options::sampled names) starts with the demo messages. Thread-safe.
class RecruitService {
public:
    static constexpr const char* kDefaultKeyWord = "TJ_ZP_2015";
    static constexpr const char* kTeamPagePath = "/tessel/team/1.html";
    static constexpr const char* kTeamPicturePath = "/tessel/team/1.png";

    struct Options {
        std::string keyWord = kDefaultKeyWord;  // the word the request key is made with
        std::string pageBase;                   // where the team page and picture are served
        int freeResumes = 2;                    // free resumes waiting for each user
        int64_t companyPercent = 87;            // "companyper"
        std::map<uint64_t, int64_t> companyPercentOf;  // "companyper" of these users instead
        // "companyper" of every user instead, when set: the user's company record's figure.
        std::function<int64_t(uint64_t user)> companyPercentFor;
        // The free invitations a user has left ("loadflags" "invitenum"; 5 when unset).
        std::function<int64_t(uint64_t user)> freeInvitesLeft;
        std::function<std::string()> teamPicture;  // the PNG bytes of the team message's picture
        std::shared_ptr<ResumePages> resumePages;   // where the resume messages' pages are kept
        // The users who start with the demo messages, when set (else every user); the others with none.
        std::function<bool(uint64_t user)> sampled;
        // When the home was first started (ms since 1970), which the demo messages are dated from
        // (sampleTimes); 0: from when they are made.
        int64_t firstStart = 0;
    };

    RecruitService();
    explicit RecruitService(Options options);
    ~RecruitService();
    RecruitService(const RecruitService&) = delete;
    RecruitService& operator=(const RecruitService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps each user's claim of the day's free resumes in the store and reads back those kept, so
    // a claim holds across starts until the next day; and the user's messages, made at the first
    // start with that start's times, a row each, read as asked (an earlier version's one record
    // per user moves into rows once). Call before the first request.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Milliseconds since 1970 (the system clock by default).
    void setClock(std::function<int64_t()> nowMs);

    // Test hooks: a further resume message for a user (a JSON object text), and the free
    // resumes now waiting.
    void addResume(uint64_t uid, const std::string& recordJson);
    int freeResumes(uint64_t uid) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
