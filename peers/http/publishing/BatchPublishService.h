#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peer {

class CompanyRecords;
class PeerStore;
class PublishService;

// Batch publishing on the local peers. Publish host: POST "/tessel/commonbatchpublishjob"
// (reads "jobs": a typical job becomes a new vacancy of the account, one of the account's own
// "jobid"s is republished and keeps its stored fields; answers "Jobid" of the first, or a set
// refusal)
// and POST "/tessel/getbathpostcout" ("count": vacancies left today, 10 unless set; each new
// vacancy uses one, and a new day, on the machine's clock, starts afresh). Web API host: GET "/doduzor/forwarding/getcompanyjoblist" (typical jobs of
// shop types 0 to 10) and POST "/doduzor/forwarding/setcominfo" (the shop form's information,
// which carries "companyname", and the company editor's update, which does not). The update's
// one reply serves both readers: "resultcode", "resultmsg" and "result" at its top, and
// "respCode" 0 with the same reply as a JSON text in "respData".
// Vacancies are kept by the publish service, each with the name of its salary level and of its
// place; the shop's fields, or the editor's, go into the account's company record, whose
// completeness the replies' "companypercent" and "companyper" give. The acting user is the
// ticket's. Thread-safe.
class BatchPublishService {
public:
    static constexpr const char* kBatchPublishPath = "/tessel/commonbatchpublishjob";
    static constexpr const char* kPostCountPath = "/tessel/getbathpostcout";
    static constexpr const char* kJobListPath = "/doduzor/forwarding/getcompanyjoblist";
    static constexpr const char* kShopInfoPath = "/doduzor/forwarding/setcominfo";

    // `records`: the company records shared with the company profile (its own when none).
    explicit BatchPublishService(PublishService& publish, std::shared_ptr<CompanyRecords> records = nullptr);
    ~BatchPublishService();
    BatchPublishService(const BatchPublishService&) = delete;
    BatchPublishService& operator=(const BatchPublishService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps each user's vacancies used today and shop fields in `store`: those kept take the place
    // of the ones set, and each change is written.
    void keepIn(std::shared_ptr<PeerStore> store);
    // The clock days are counted on (ms since 1970; the system's unless set).
    void setClock(std::function<int64_t()> nowMs);

    // Every user's count of vacancies left today.
    void setPostCount(int64_t count);
    // The next batch publication or shop update is refused with these "result" fields
    // ("gokucode", ...) and this message; null refuses none.
    void setRefusal(const nlohmann::ordered_json& result, const std::string& message = "");
    // The shop fields the user last sent (a batch publication's or a shop update's), or an
    // empty object.
    nlohmann::ordered_json lastCompany(uint64_t uid) const;
    // The user's vacancies as job records, newest first (what the job-data paths read), each with
    // the place and welfare it was published with, the shop fields last sent over the newest; the
    // shop fields alone before any vacancy.
    std::vector<nlohmann::ordered_json> jobRecords(uint64_t uid) const;
    // The typical jobs of a shop type (the list's "result").
    static nlohmann::ordered_json typicalJobs(int type);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
