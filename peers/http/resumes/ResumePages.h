#pragma once

#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace peer {

// The resume site's page of every resume the local peers hand out ("/resume/<resumeid>.html"):
// the lists keep each resume here as they give out its address, and the page shows what the
// resume says (name, sex, age, education, experience, the job wanted, the trade). Given a store,
// each resume handed out is kept there alone (a record a resume: what its page and its download
// row read, written when that is new or changed, not the times and marks each list gives) and
// read back when asked for, so its page and record outlive the run. A resume
// nobody kept has no page: its address goes on to the fallback. Thread-safe; shared by the
// services that hand out resumes.
class PeerStore;

class ResumePages {
public:
    static constexpr const char* kPathPrefix = "/resume/";

    // `site`: the resume site's address, the base of every page address.
    explicit ResumePages(std::string site);
    ~ResumePages();
    ResumePages(const ResumePages&) = delete;
    ResumePages& operator=(const ResumePages&) = delete;

    // Keeps the resume record ("resumeid" or "rid" names it) and answers its page's address;
    // "" for a record without a resume.
    std::string pageOf(const nlohmann::ordered_json& record);
    // The record kept under that resume id (its decimal text); null when none is.
    nlohmann::ordered_json recordOf(const std::string& resumeid) const;
    // The same record with its page in "url" and "resumeurl".
    nlohmann::ordered_json withPage(const nlohmann::ordered_json& record);
    // Keeps every resume handed out from now on in `store`, and reads there those of earlier runs.
    void keepIn(std::shared_ptr<PeerStore> store);
    // Serves the pages on `peer`, before the fallback that was there.
    void install(HttpPeer& peer);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
