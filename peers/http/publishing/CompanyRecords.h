#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace peer {

class PeerStore;

// One company record per account, which the company profile's requests, the message hub's
// completeness figure and batch publishing all read and write. The company's name is the one of
// the account's membership record ("companyname"), read and written through the functions given
// (without them the record keeps the name sent). An account given no record has the sample
// profile (or, when setSampled leaves it out, none: an empty record). Thread-safe.
class CompanyRecords {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    // Where the company's name is kept: the membership record.
    void setNames(std::function<std::string(uint64_t uid)> read, std::function<void(uint64_t uid, const std::string&)> write);

    // Which accounts given no record have the sample profile (every account unless set).
    void setSampled(std::function<bool(uint64_t uid)> sampled);
    // Whether the account has a company: a record with some field filled.
    bool hasCompany(uint64_t uid) const;

    // Keeps each record a form changes in `store` from now on; the records it kept in earlier
    // starts take the place of those set.
    void keepIn(std::shared_ptr<PeerStore> store);

    // The account's record, with its company's name and "companyper".
    nlohmann::ordered_json profile(uint64_t uid) const;
    // Replaces an account's record (null: the sample profile again).
    void setProfile(uint64_t uid, const nlohmann::ordered_json& profile);
    // The fields of a form (the company editor's, batch publishing's) replace the record's, with
    // the names of the sent ids; a sent "companyname" renames the company; keys the record has
    // no field for are left out. Answers the record, or nothing (and keeps nothing) when a
    // field is longer than it may be.
    std::optional<nlohmann::ordered_json> update(uint64_t uid, const Form& form);
    // Whether each field of a form the record has is within its length.
    static bool fits(const Form& form);
    int64_t completeness(uint64_t uid) const;

    // A profile half filled in: no nature, size, welfare, introduction nor photo.
    static nlohmann::ordered_json sampleProfile();
    // The sample with every counted field filled.
    static nlohmann::ordered_json completeProfile();
    // The share (0 to 100) of the counted fields filled. Photos are not counted: a profile is
    // complete without them.
    static int64_t completeness(const nlohmann::ordered_json& profile);
    static void apply(nlohmann::ordered_json& profile, const Form& form);

private:
    nlohmann::ordered_json recordOf(uint64_t uid) const;  // lock held
    nlohmann::ordered_json ownRecord(uint64_t uid) const;  // without name and figure; lock held

    mutable std::mutex mutex_;
    std::map<uint64_t, nlohmann::ordered_json> records_;
    std::shared_ptr<PeerStore> store_;
    std::function<std::string(uint64_t)> readName_;
    std::function<void(uint64_t, const std::string&)> writeName_;
    std::function<bool(uint64_t)> sampled_;
};

}  // namespace peer
