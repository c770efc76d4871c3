#pragma once

#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace peer {

class ResumePages;

// Resume search on the local web API, under "/doduzor/forwarding/" and, for guests,
// "/doduzor/forwardingnologin/": a few hundred job seekers for each of the twelve hot jobs
// (four in ten in Beijing, "1"), and for a keyword none of their rows answers that names a job
// of its list 60 to 179 made for it, seeking those jobs (their trades, names, ages and districts
// drawn from the word: the same word, the same rows; any other keyword finds nobody). A keyword
// names a job when it is part of its title or holds the whole title; a keyword of Latin letters
// must be one of the title's Latin words, in any case ("java" and "Java" alike). A row is found
// when the keyword names its job or is part of its trade; its job is a title, never the keyword;
// searched by "keyword", "localid"
// (a city or a district), "age" (an age range, 0 any), "exper" (an experience range, 0 or -1
// any) in pages ("p" from 1, "ps" rows); the experience ranges, the districts of a city
// ("cid") and the quota of the ticket's user (normal path only). Replies carry "respData" as a
// JSON text; a resume the ticket's user pushed a job to reads as pushed. A guest's page comes wrapped in {"data": ...} unless told otherwise. The age list
// and the cities are the posting replies'. Thread-safe.
class ResumeSearchService {
public:
    struct Options {
        std::string resumeSite;       // base of each resume's "url"
        std::shared_ptr<ResumePages> resumePages;  // where the pages are kept, when set (its site instead)
        int resumeCount = 3600;
        // Whether a user has pushed a job to a resume (by its id): its rows then carry
        // "isTessPushed" 1 for that user.
        std::function<bool(uint64_t user, const std::string& resumeid)> pushed;
        // Whether a user's history holds the sample pushes some hot rows carry; when set, a user
        // it denies (and a guest) sees only the pushes it made.
        std::function<bool(uint64_t user)> samplePushes;
        bool guestPageWrapped = true;
        // The resume downloads a user has left, when set: the quota's "resumeremain".
        std::function<int64_t(uint64_t user)> downloadsLeft;
    };
    struct Remains {
        int64_t freeresume = 5;
        int64_t resumeremain = 5;
        std::string balanceremain = "36.50";
    };

    ResumeSearchService();
    explicit ResumeSearchService(Options options);
    // The sex ("sex": 1 a man, 0 a woman) a job seeker's given name goes with.
    static int sexOf(const std::string& givenName);
    // The name of a city, district or business area the search knows, by its id; "" for another.
    static std::string placeName(const std::string& id);
    ~ResumeSearchService();
    ResumeSearchService(const ResumeSearchService&) = delete;
    ResumeSearchService& operator=(const ResumeSearchService&) = delete;

    void install(HttpPeer& peer);
    // Milliseconds since 1970 (the system clock by default): the resumes' times follow it.
    void setClock(std::function<int64_t()> nowMs);
    // The quota of one user (every user starts with the defaults).
    void setRemains(uint64_t uid, Remains remains);
    // How many resumes a search would find, over all pages.
    int matchCount(const std::string& keyword, int64_t localid, int64_t age, int64_t exper) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
