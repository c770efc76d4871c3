#pragma once

#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peer {

class PositionResumeService;
class ResumePages;

// The employer's job-seeker lists on the local web API, under "/doduzor/forwarding/":
// "resumelist" by "type" (0 grouped job seekers, 1 downloaded, 2 delivered) with the filters
// "age", "exper", "edu" (0 any), "pid" (a position; 0 any) and "gid" (a group; -1 any), in pages
// ("p" from 1, "ps" rows, 30 when missing); "edulist", "hotpositionlist", and the ticket user's
// "deliverpositions" and "loadgroup". Every reply carries "respData" as a JSON text. Only a user
// with a ticket cookie is answered. The experience and age lists are resume search's. Every
// user (or those setSampled names) has the same lists: 65 delivered resumes (the first "徐洋",
// the fifth closed by its job seeker), 12 downloaded ("杨敏" first; the user's own downloads
// when setDownloaded is given) and 7 job seekers in two groups ("王伟" first).
// With resume pages set, each resume carries its page ("url", "resumeurl"). Thread-safe.
class SeekerListService {
public:
    static constexpr const char* kResumeListPath = "/doduzor/forwarding/resumelist";

    SeekerListService();
    ~SeekerListService();
    SeekerListService(const SeekerListService&) = delete;
    SeekerListService& operator=(const SeekerListService&) = delete;

    // Also answers the position service's "resumelist" requests that name no position.
    void install(HttpPeer& peer, PositionResumeService& positions);
    // The resume-list reply for a request without a position, or nothing when it names one.
    std::optional<HttpReply> resumeList(const HttpExchange& request) const;
    // Where the resumes' pages are kept and served.
    void setResumePages(std::shared_ptr<ResumePages> pages);
    // Which users have the sample lists (every user unless set); the others have none.
    void setSampled(std::function<bool(uint64_t user)> sampled);
    // A page of the user's downloaded resumes, newest first, as ResumeDownloadService gives it:
    // the downloaded list, in place of the sample one.
    using DownloadedPage = std::function<std::vector<nlohmann::ordered_json>(
        uint64_t user, const ResumeDownloadService::Narrowing& narrowing, int64_t first, int64_t count)>;
    void setDownloaded(DownloadedPage downloaded);
    // Replaces the list of a type with `count` sample resumes.
    void setCount(int type, int count);
    // When the home was first started (ms since 1970): the sample lists are dated that day.
    void setFirstStart(int64_t firstStart);

private:
    struct State;
    static std::optional<HttpReply> listReply(const State& state, const HttpExchange& request);
    std::shared_ptr<State> state_;
};

}  // namespace peer
