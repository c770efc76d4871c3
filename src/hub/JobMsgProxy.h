#pragma once

#include "net/JobRequestBaseProxy.h"
#include "storage/models/JobResumeModel.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class JobDBAssistantModel;

using JobResumeList = std::vector<std::shared_ptr<JobResumeModel>>;

// What "getselectnumber" answers.
struct JobMsgSelectNumberModel {
    fd::Value num, pushed, sortid;
};

// A free-resume offer (no request fills it).
struct JobMsgResumeFreeModel {
    std::optional<std::string> url;
    fd::Value count;
};

// The recruiting message hub's server calls and the local rows that go with them. Replies
// bring the tables and keys up to date before the caller's block runs (main thread).
//
// What the blocks receive (std::any): resume list JobResumeList; select number a
// shared_ptr<JobMsgSelectNumberModel> or the server's message (fd::Value); free-resume status,
// free resume, message parameters, invitation talents and team messages an fd::Value; talents a
// shared_ptr<JobResumeModel>; small job a shared_ptr<JobDBAssistantModel>; empty for none.
class JobMsgProxy : public JobRequestDelegate, public std::enable_shared_from_this<JobMsgProxy> {
public:
    using RespBlock = std::function<void(const std::any& result, bool success)>;

    static constexpr const char* kLastSortIdKey = "Job_Msg_LastSortId";
    static constexpr const char* kTeamMsgIdKey = "Job_TesselTeam_MsgId";
    static constexpr const char* kLastTalentsTimeKey = "Job_LastTalents_Time";

    static std::shared_ptr<JobMsgProxy> create();

    // New resume messages after the newest stored one; the block gets the stored records of
    // types below 4 (a JobResumeList), or nothing.
    void getResumeListWithRespBlock(RespBlock block);
    void getSelectNumberWithRespBlock(RespBlock block);
    void getResumeFreeStatusWithRespBlock(RespBlock block);
    void getResumeFreeWithRespBlock(RespBlock block);
    void getTeamMsgWithRespBlock(RespBlock block);
    void getTalentsWithRespBlock(RespBlock block);
    void getSmallJobWithRespBlock(RespBlock block);
    void getMessageParametersWithRespBlock(RespBlock block);
    void getMessageInviteTalentWithRespBlock(RespBlock block);

    // Stored resume messages, newest first (at most 250).
    JobResumeList getResumeListFromDB();
    // Deletes the stored message of the record's type and job seeker; nothing without a job seeker.
    void deleteResume(const JobResumeModel& resume);

    void jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data, int64_t code,
                                                       const std::optional<std::string>& message) override;

    // A present server text: a string, not empty, not "NULL" in any letter case, not "(null)".
    static bool isUsableText(const fd::Value& value);

    std::shared_ptr<JobRequestBaseProxy> requestProxy;
    std::string smallJobURL, resumeListURL, selectedNumberURL, resumeFreeStatusURL, resumeFreeURL, talentsURL,
        messageParameterURL, inviteTalentURL;

private:
    JobMsgProxy() = default;
    void send(std::string& field, const std::string& url, const fd::Value& params, RespBlock block);
    static fd::Value keyedParameters();
    void resumeListReply(const fd::Value& data, const RespBlock& block);
    void selectNumberReply(const fd::Value& data, const RespBlock& block);
    void resumeFreeStatusReply(const fd::Value& data, const RespBlock& block);
    void resumeFreeReply(const fd::Value& data, const RespBlock& block);
    void talentsReply(const fd::Value& data, const RespBlock& block);
    void smallJobReply(const fd::Value& data, const RespBlock& block);
    void messageParametersReply(const fd::Value& data, const RespBlock& block);
    void inviteTalentReply(const fd::Value& data, const RespBlock& block);
    static void teamReply(const fd::Value& reply, const RespBlock& block);
};
