#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class PeerStore;
class ResumePages;

// The picture chat on the local peers: the nearby job seekers with their photos (a user's on
// the publish host, "index" and "pagesize"; a guest's on the web host, wrapped in the
// respData envelope with its result nested in "result"), the greeting and the job seekers the
// user greeted. The acting user is the ticket's; a greeted job seeker leaves that user's list
// and joins the greeted ones. Photos are "<the request's own host>/picturechat/photo/<id>.png",
// drawn by the caller's drawer. Thread-safe.
class PictureChatService {
public:
    static constexpr const char* kListPath = "/tessel/getnewlookpicturepersonList";
    static constexpr const char* kGuestListPath = "/doduzor/forwardingnologin/getlookpicturepersonList";
    static constexpr const char* kHiPath = "/tessel/zvpushlookpictureperson";
    static constexpr const char* kAlreadyPath = "/tessel/getalreadylookpicturepersonlist";
    static constexpr const char* kPhotoPath = "/picturechat/photo/";

    struct Person {
        uint64_t uid = 0;
        int64_t resumeid = 0;  // 0: no resume
        std::string name;
        int sex = 0;  // 1 male
        int age = 0;
        std::string position, business, distance, education, experience, salary;
        std::string trade;  // "business" is where the job seeker is
    };

    PictureChatService();
    ~PictureChatService();
    PictureChatService(const PictureChatService&) = delete;
    PictureChatService& operator=(const PictureChatService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps the job seekers each user greeted, with when, in `store`, a row each (a greeting
    // writes its row; a list reads the user's); an earlier version's one record per user moves
    // into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);
    // PNG bytes of a job seeker's photo.
    void installPhotos(const HostPeers& hosts, std::function<std::string(uint64_t uid)> drawer);
    // The greeting's answer for one job seeker (0 unless set).
    void setGreetingCode(uint64_t uid, int code);
    void setPeople(std::vector<Person> people);
    // Where the resumes' pages are kept and served (the cards' "url" then names them).
    void setResumePages(std::shared_ptr<ResumePages> pages);
    std::vector<Person> people() const;

    // The nearby job seekers every account sees at first.
    static std::vector<Person> demoPeople();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
