#pragma once

#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace peer {

// Job data on the local web API, in the respData envelope as a JSON text: "getlastedinfo"
// (the vacancy "infoid" names, or the newest one without it) and POST "batchpublishaddress"
// (the newest vacancy's place and welfare). The vacancies are the acting user's (from the
// ticket), as the publish service keeps them; a vacancy asked for by "infoid" is also looked
// for among the user's listed positions (the position list's records); the last publication
// comes from its own source when one is set. The service only reads them. Thread-safe.
class JobEditService {
public:
    static constexpr const char* kJobInfoPath = "/doduzor/forwarding/getlastedinfo";
    static constexpr const char* kLastPublishPath = "/doduzor/forwarding/batchpublishaddress";

    // A user's vacancies, newest first, each a record of the publish or modify request's
    // fields with its "infoid" (or "jobid").
    using Vacancies = std::function<std::vector<nlohmann::ordered_json>(uint64_t user)>;

    JobEditService();
    ~JobEditService();
    JobEditService(const JobEditService&) = delete;
    JobEditService& operator=(const JobEditService&) = delete;

    void setVacancies(Vacancies source);
    // A user's positions as the position list holds them ("jobid", "jobtitle", "sal" ...).
    void setListedPositions(Vacancies source);
    // The records "batchpublishaddress" answers the newest of (the vacancies unless set).
    void setLastPublications(Vacancies source);
    // A user's company record (the company profile's fields: "address", "contast", "phone" ...),
    // which gives a vacancy asked for by "infoid" the place, contact and phone it was not
    // published with, as the company's.
    void setCompanyOf(std::function<nlohmann::ordered_json(uint64_t user)> company);
    void install(HttpPeer& peer);

    // A vacancy record as "getlastedinfo" answers it (the publish and modify requests' names
    // both read: title or jobname, contactperson or contact, salid or salaryid ...).
    static nlohmann::ordered_json jobInfo(const nlohmann::ordered_json& vacancy);
    // The job data with what it lacks from the company record: the place (address, city,
    // district, business area, coordinates) when it has no address, the contact, the phone,
    // and "若干" wanted.
    static nlohmann::ordered_json withCompany(nlohmann::ordered_json info, const nlohmann::ordered_json& company);
    // A listed position as a vacancy record.
    static nlohmann::ordered_json vacancyOfPosition(const nlohmann::ordered_json& position);
    // A listed position as a publication: the vacancy record with the place and welfare the
    // position keeps.
    static nlohmann::ordered_json publicationOfPosition(const nlohmann::ordered_json& position);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
