#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;

// What a conversation with a job seeker asks of the local servers: the seeker's resume
// ("/doduzor/forwarding/getchatresumeinfo", by "ruid"), the position behind a resume
// ("/doduzor/forwarding/getjobinfo", by position id with type 1 or resume id with type 2: the
// asking account's position of that id, read where setPositionOf says), the
// interview invitation on the publish host ("/tessel/sendinvitation", recorded) and the
// server time the job card is stamped with ("/comm/gettime"). A signed-in user is needed
// (ticket cookie). Thread-safe.
class SeekerChatService {
public:
    struct Seeker {
        uint64_t uid = 0;
        std::string name;
        int64_t resumeid = 0;
        int type = 2;              // the resume's kind
        int64_t infoid = 0;        // the position it was delivered to; 0: none
        std::string resumeurl;     // empty: the resume has no page
        std::string position;      // the position's title
        std::string joburl;        // the position's page; empty: "http://jobs.example.com/<infoid>"
    };

    // The account's position of an id as its list holds it (a JSON object; null when it has none).
    using PositionOf = std::function<nlohmann::ordered_json(uint64_t user, const std::string& jobid)>;

    SeekerChatService();
    ~SeekerChatService();
    SeekerChatService(const SeekerChatService&) = delete;
    SeekerChatService& operator=(const SeekerChatService&) = delete;

    void addSeeker(Seeker seeker);
    // Where the job card's position is read: a seeker's position is the asking account's.
    void setPositionOf(PositionOf positionOf);
    // The resume the chat's resume request answers for a job seeker.
    static nlohmann::ordered_json resumeOf(const Seeker& seeker);
    void install(const HostPeers& hosts);
    // Keeps the invitations received in `store`, a row each by its id (read when asked for; a
    // start reads only the highest id, and new ones get ids after it); an earlier version's
    // records move into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);
    // The invitations received, each as the JSON text of its parameters.
    std::vector<std::string> invitations() const;

    // The job seeker of the demo account's conversation.
    static Seeker demoSeeker();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
