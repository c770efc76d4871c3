#pragma once

#include "net/JobRequestBaseProxy.h"
#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The two requests of inviting talents: grabbing a set of job seekers, and the list of talents
// near the employer (a guest's comes from the web API). Every outcome calls the block once.
class JobInviteProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobInviteProxy> {
public:
    // Invitation: the whole reply (any "resultcode") and true; a message text and false.
    // List: the reply's "result" (a guest's inner "result") and true; a message text and false.
    using ReqBlock = std::function<void(const fd::Value& result, bool success)>;
    static constexpr const char* kInvitePath = "/tessel/zvpushinviteperson";
    static constexpr const char* kListPath = "/tessel/getnewinvitelist";
    static constexpr const char* kGuestListPath = "/doduzor/forwardingnologin/getinvitelist";

    static std::shared_ptr<JobInviteProxy> init();

    // GET "data" (one "uid_jid_rid_dis_sourcetype_1" entry per resume, joined by ",") and, with
    // at least one resume, "validposition" (the last resume's, else 0). A reply that is no
    // dictionary with "resultcode" gives the failure text.
    void reqJobInviteTalentWithParamReqBlock(const std::vector<std::shared_ptr<JobResumeModel>>& list,
                                             ReqBlock block);
    // GET with the caller's parameters; a guest's go to the web API with "longitude" and
    // "latitude" added to PARAMETERS ("%f" when above 0, else empty). "resultcode" 0 and -98 are
    // successes.
    void reqJobInviteListWithParamReqBlock(fd::Value& parameters, ReqBlock block);
    void reqJobInviteListWithParamReqBlock(const fd::Value& parameters, ReqBlock block);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    // The invitation's "data" text of these resumes.
    static std::string inviteData(const std::vector<std::shared_ptr<JobResumeModel>>& list);

    std::shared_ptr<JobRequestBaseProxy> request;
    std::string inviteUrl, listUrl;

    // Tests that play the answers themselves hold the invitations: held ones are recorded and
    // not sent, and `answer` answers the oldest.
    struct Request {
        std::vector<std::shared_ptr<JobResumeModel>> list;
        std::string data;
        int64_t validposition = 0;
        ReqBlock block;
    };
    static void holdForTesting(bool hold);
    static std::vector<Request>& requests();
    // Answers the oldest held request; false when none waits.
    static bool answer(const fd::Value& result, bool success);
    static void resetForTesting() { requests().clear(); }

private:
    JobInviteProxy() = default;
    // A list request's block, and whether it went out as a guest's.
    struct ListBlock {
        ReqBlock block;
        bool guest = false;
    };
};
