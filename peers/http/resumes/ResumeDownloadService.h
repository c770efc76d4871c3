#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class PeerStore;

// Resume downloads on the local web API and resume site: the confirmation
// ("/doduzor/forwarding/downloadconfirm1"), the download with and without a verification code
// ("/doduzor/downloadresumewithcheck"), the can-get-phone check and the verification SMS
// ("tessel/ajax/resumeSendChk"). The acting user is the ticket cookie's; "key" must be the
// lower-case MD5 of that user's id and the key word. Each user has a download quota; a resume
// downloaded before answers -98 with its phone, a used-up quota -99 with packages (a package
// bought adds its downloads to the quota, addDownloads), a user
// without a published job -97; resumes whose id ends in 7 want a verification code (the SMS
// always carries "123456"): -2 first, -3 for a wrong code. Thread-safe.
class ResumeDownloadService {
public:
    struct Options {
        std::string keyWord;  // the word the key is made with
        int quota = 3;                       // downloads each user may make
        std::map<uint64_t, int> quotaOf;     // the users whose quota differs, and theirs
        std::set<uint64_t> usersWithoutJob;  // answered -97
        std::string buyUrl = "/tessel/resume/buy";  // the package page a used-up quota names
        // The resume a list handed out under that id (null when unknown): a download keeps it.
        std::function<nlohmann::ordered_json(const std::string& rid)> recordOf;
    };
    static constexpr const char* kCode = "123456";

    explicit ResumeDownloadService(Options options);
    ~ResumeDownloadService();
    ResumeDownloadService(const ResumeDownloadService&) = delete;
    ResumeDownloadService& operator=(const ResumeDownloadService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps the downloads in `store`, a row each, and each account's counts (bought and used) a
    // row: a download writes its row and its account's count in one transaction; a request reads
    // the rows it needs. An earlier version's one record per account moves into rows once.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Downloads an account bought: they add to its quota.
    void addDownloads(uint64_t uid, int count);
    // The resumes an account downloaded that recordOf knew, newest first, each as the list of
    // downloaded resumes shows it (with its phone and the day it was downloaded).
    std::vector<nlohmann::ordered_json> downloadedResumes(uint64_t uid) const;
    // What narrows a page of them, by the row shown: its "age" a whole number in the range, its
    // "educational" and "experience" these texts; an unset one narrows nothing.
    struct Narrowing {
        std::optional<std::pair<int64_t, int64_t>> age = {};
        std::optional<std::string> educational = {}, experience = {};
    };
    // A page of them: `count` from the `first` (from 0) of those `narrowing` keeps, newest first.
    std::vector<nlohmann::ordered_json> downloadedResumes(uint64_t uid, const Narrowing& narrowing, int64_t first,
                                                          int64_t count) const;
    // The downloads an account has left.
    int downloadsLeft(uint64_t uid) const;
    // The phone number the service gives a resume.
    static std::string phoneOf(const std::string& rid);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
