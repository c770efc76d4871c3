#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace peer {

class PeerStore;
class ResumePages;

// The job seekers who looked at an employer's phone number ("getphonenumber" on the web API):
// newest look first, 30 a page ("p" from 1), "respCode" a text and "respData" a JSON text. The
// acting user is the one of the ticket cookie, never the "uid" parameter. Every user starts
// with the demo looks: one that came with a chat (type 5) and two with a number. With resume
// pages set, each look with a resume carries its page. Thread-safe.
class PhoneLookService {
public:
    static constexpr const char* kPath = "/doduzor/forwarding/getphonenumber";
    static constexpr size_t kPageSize = 30;

    PhoneLookService();
    ~PhoneLookService();
    PhoneLookService(const PhoneLookService&) = delete;
    PhoneLookService& operator=(const PhoneLookService&) = delete;

    void install(HttpPeer& peer);
    // Milliseconds since 1970 (the system clock by default).
    void setClock(std::function<int64_t()> nowMs);
    // When the home was first started (ms since 1970), which the demo looks are dated from
    // (sampleTimes); unset: from when they are made.
    void setFirstStart(int64_t firstStart);
    // Keeps each user's looks, made at the first start with that start's times, in the store, a
    // row each, a page read as asked (an earlier version's one record per user moves into rows
    // once). Call before the first request.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Where the resumes' pages are kept and served.
    void setResumePages(std::shared_ptr<ResumePages> pages);
    // Which users start with the demo looks (every user unless set); the others with none.
    void setSampled(std::function<bool(uint64_t user)> sampled);

    // Test hook: `count` further looks of type 4 for a user, older than the ones it has.
    void addLooks(uint64_t uid, size_t count);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
