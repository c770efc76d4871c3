#pragma once

#include "peers/http/server/HttpPeer.h"

#include <memory>

namespace peer {

class PeerStore;

// Preferred job seekers on the local web API: "getjobseekerlist" (those recommended for a job,
// "infoid" optional) and POST "pushjobseekerlist" (a job offer to "to_uids", comma-separated),
// both answered in the respData envelope as a JSON text. The acting user is the ticket's
// (never "from_uid"); an offered job seeker is marked pushed for that user. Thread-safe.
class PreferSeekerService {
public:
    static constexpr const char* kListPath = "/doduzor/forwarding/getjobseekerlist";
    static constexpr const char* kResultPath = "/doduzor/forwarding/pushjobseekerlist";

    PreferSeekerService();
    ~PreferSeekerService();
    PreferSeekerService(const PreferSeekerService&) = delete;
    PreferSeekerService& operator=(const PreferSeekerService&) = delete;

    void install(HttpPeer& peer);
    // Keeps the job seekers each user offered a job in `store`, a row each (an offer writes its
    // rows; a list reads the user's); an earlier version's one record per user moves into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
