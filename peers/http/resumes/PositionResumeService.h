#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace peer {

class ResumePages;

// The resumes job seekers sent for a position, on the local web API:
// "/doduzor/forwarding/resumelist" with "pid" (the position), "p" (page from 1) and "ps"
// (page size, 20 when missing or not positive). Only a user with a ticket cookie is answered.
// Every position starts empty except the demo vacancy, which holds 45 resumes (one of them
// closed by its job seeker). With resume pages set, each resume carries its page ("url",
// "resumeurl"). Thread-safe.
class PositionResumeService {
public:
    static constexpr int64_t kDemoPosition = 30001;
    static constexpr const char* kPath = "/doduzor/forwarding/resumelist";

    PositionResumeService();
    ~PositionResumeService();
    PositionResumeService(const PositionResumeService&) = delete;
    PositionResumeService& operator=(const PositionResumeService&) = delete;

    void install(HttpPeer& peer);
    // Answers the requests it gives a reply for (the lists that name no position) before the
    // positions do.
    void setOtherLists(std::function<std::optional<HttpReply>(const HttpExchange&)> lists);
    // Where the resumes' pages are kept and served.
    void setResumePages(std::shared_ptr<ResumePages> pages);
    // Replaces a position's resumes with a JSON array text of resume records.
    void setResumes(int64_t position, const std::string& arrayJson);
    // When the home was first started (ms since 1970): the demo position's resumes were sent that day.
    void setFirstStart(int64_t firstStart);
    // A list of `count` resumes named "求职者1" on, with resume ids from 9001 on, applying to
    // several jobs; or, with a position, all to that one ("applyposition" its name, "applyjobid"
    // its id), as its own list holds them.
    static std::string sampleResumes(int count);
    static std::string sampleResumes(int count, const std::string& jobName, int64_t position);
    static constexpr const char* kDemoPositionName = "服务员";

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
