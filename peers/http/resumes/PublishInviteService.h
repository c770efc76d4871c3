#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace peer {

// After publishing, on the local peers: the talents a user may invite ("getnewinvitelist": three
// for every user unless a test sets another number, less those grabbed; with "invitetype" "true"
// the grabbed ones with their "robtime"), the invitation of talents ("zvpushinviteperson": every
// entry's uid is invited, "leftnum" counting down from 30; a test may set the next reply), the
// share information of a position (POST "/share/getShareInfo"), the micro-recruiting page of a
// user ("/waitload/<uid>/1002", whose links share and dial) and its logo. With the resume site's
// pages set, every listed talent with a resume carries its page in "url" and "resumeurl". The acting user is the
// ticket's; a request without one is refused. Thread-safe.
class PeerStore;
class ResumePages;

class PublishInviteService {
public:
    static constexpr const char* kListPath = "/tessel/getnewinvitelist";
    static constexpr const char* kInvitePath = "/tessel/zvpushinviteperson";
    static constexpr const char* kSharePath = "/share/getShareInfo";
    static constexpr const char* kPagePrefix = "/waitload/";
    static constexpr const char* kLogoPath = "/ds/qiye/m/wzp_logo.png";
    static constexpr int kDefaultCandidates = 3;
    static constexpr int kInviteQuota = 30;

    // `pageBase` is the share-information host the page's and share's addresses name;
    // `logo` draws the logo's PNG (no logo without it).
    explicit PublishInviteService(std::string pageBase = "", std::function<std::string()> logo = nullptr);
    ~PublishInviteService();
    PublishInviteService(const PublishInviteService&) = delete;
    PublishInviteService& operator=(const PublishInviteService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps each user's grabbed talents in `store`, a row each (an invitation writes its grabs;
    // a list reads the user's rows); an earlier version's one record per user moves into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);

    // Before install: only these users have a micro-recruiting page (without it, every user).
    void setKnownUsers(std::function<bool(uint64_t uid)> known);
    // Where the listed talents' resume pages are kept.
    void setResumePages(std::shared_ptr<ResumePages> pages);
    // How many talents the list offers a user (0 to 40).
    void setCandidateCount(uint64_t user, int count);
    // The talents the list offers a user instead (an array of list entries, each with "ruserid").
    void setTalents(uint64_t user, const nlohmann::ordered_json& talents);
    // The next invitation of a user grabs nobody and answers CODE and MESSAGE.
    void setInviteReply(uint64_t user, int code, const std::string& message);
    // Four talents with resumes, then two without: 阿依古丽·买买提 (uid 20000401, "isdate" "true",
    // so a tap opens a first chat) and 周敏 (20000402, who cannot be opened).
    static nlohmann::ordered_json mixedTalents();
    // The invited talents' uids of a user, in order.
    std::vector<std::string> invited(uint64_t user) const;

    // The page's links (shared with tests): update the share content, share it, dial.
    static std::string pageHtml(const std::string& pageBase, uint64_t user);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
