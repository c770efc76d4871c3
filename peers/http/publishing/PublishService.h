#pragma once

#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// Publishing vacancies on the local peers. Publish host: GET "/tessel/canpublishjob" (the
// acting user's vacancies published here as "jobdatas", "ordernumber" only while the user has
// fast-hire orders, "canpublish" as set), POST "/tessel/categorypublish" (a new vacancy) and
// "/tessel/commonmodify" (changes one of the user's vacancies); both answer "Jobid",
// "companyper" and "companypercent", or a set refusal ("goku…" fields); a new vacancy keeps the
// place and welfare it was sent with. Web API host: GET
// "/doduzor/getcategoryinfo" ("resultcode" at the top) and "/doduzor/forwarding/matchjob"
// ("respData" envelope). The acting user is the ticket's, never a "uid" parameter.
// Thread-safe.
class PublishService {
public:
    static constexpr const char* kCanPublishPath = "/tessel/canpublishjob";
    static constexpr const char* kPublishPath = "/tessel/categorypublish";
    static constexpr const char* kModifyPath = "/tessel/commonmodify";
    static constexpr const char* kCategoryInfoPath = "/doduzor/getcategoryinfo";
    static constexpr const char* kMatchJobPath = "/doduzor/forwarding/matchjob";

    struct Vacancy {
        std::string jobid, jobtitle, jobinfo, salid, sal;
        // The place and welfare it was published with, under the last-publication names
        // ("cityid", "localid", "sqid", "address", "latitude", "welfareid", ...).
        std::vector<std::pair<std::string, std::string>> place = {};
        // Its category: id and name.
        std::string jobtypeid = {}, jobtype = {};
        // The other fields it was published with: the number wanted, education and experience
        // (ids and names), the contact and the phone ("personnumber", "eduid", "edu",
        // "experienceid", "experience", "contactperson", "phone").
        std::vector<std::pair<std::string, std::string>> details = {};
    };
    // Told of every new vacancy, or of a vacancy as a modification left it, before it is kept:
    // gives the changes that go with it (its position, say), kept in one transaction with the
    // vacancy's row, so both are kept or neither. Their tables are in the store the vacancies
    // are kept in.
    using Published = std::function<std::vector<PeerStore::Change>(uint64_t uid, const Vacancy& vacancy)>;

    PublishService();
    ~PublishService();
    PublishService(const PublishService&) = delete;
    PublishService& operator=(const PublishService&) = delete;

    void install(const HostPeers& hosts);
    // Keeps the vacancies in `store`, a row each in a table of their own (each change writes its
    // row with what the one told of it gives, in one transaction; a request reads the rows it
    // needs), and each user's fast-hire orders; what it kept in earlier starts takes the place of
    // what was set (an earlier version's records move into rows once).
    void keepIn(std::shared_ptr<PeerStore> store);

    // A vacancy the user has published (the demo account's comes this way); returns its id.
    std::string addVacancy(uint64_t uid, Vacancy vacancy);
    // A user's vacancies, oldest first.
    std::vector<Vacancy> vacancies(uint64_t uid) const;
    // One of the user's vacancies, by its id.
    std::optional<Vacancy> vacancy(uint64_t uid, const std::string& jobid) const;
    void setOnPublished(Published published);
    void setOnModified(Published modified);
    // The place and welfare fields of a publication's form, under the last-publication names.
    static std::vector<std::pair<std::string, std::string>> placeOf(
        const std::vector<std::pair<std::string, std::string>>& form);
    // The other fields of a publication's form that a vacancy keeps (Vacancy::details).
    static std::vector<std::pair<std::string, std::string>> detailsOf(
        const std::vector<std::pair<std::string, std::string>>& form);
    // Every user's answer to the can-publish check (true unless set).
    void setCanPublish(bool can, const std::string& message = "");
    // The user's fast-hire orders; none (no "ordernumber") unless set.
    void setOrders(uint64_t uid, std::optional<int64_t> orders);
    // Spends `count` of the user's fast-hire orders and gives what is left; nothing is spent
    // (nullopt) when the user has fewer.
    std::optional<int64_t> spendOrders(uint64_t uid, int64_t count);
    // The next publication or modification is refused with these "result" fields ("gokucode",
    // "gokuphone", ...) and this message; null refuses none.
    void setRefusal(const nlohmann::ordered_json& result, const std::string& message = "");
    // "companyper" of the replies (1 unless set) and "companypercent" ("100" unless set).
    void setCompanyPercent(int companyper, const std::string& companypercent);
    // Where "companypercent" is read from instead: the completeness of the user's company.
    void setCompletenessOf(std::function<int64_t(uint64_t uid)> completeness);

    // A category the peers know, by its name or its id.
    struct Category {
        std::string id, name, info;
    };
    static std::optional<Category> categoryNamed(const std::string& name);
    static std::optional<Category> categoryOf(const std::string& id);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace peer
