/*
 * Keeps a company record per user as JSON, in memory and, once a store is given, in a row that
 * each update rewrites. A user without a record reads as the sample company or, when the sampled
 * test says no, as an empty one. An update starts from that record, lets apply turn the form's
 * keys and ids into profile fields and names, and puts the result back. Profiles are read through
 * recordOf, which lays the name from readName_ over the record and counts the completeness afresh.
 * ownRecord and recordOf take no lock and rely on their callers holding it.
 */
#include "peers/http/publishing/CompanyRecords.h"

#include "peers/http/publishing/DictionaryService.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <cstdlib>
#include <iterator>

namespace peer {

namespace {
using Json = nlohmann::ordered_json;

constexpr const char* kCompanyKind = "company";

// The names of ids joined by `separator`, in their order.
std::string optionNames(const std::string& path, const std::string& ids, char separator) {
    // For "1|2" the first pass takes "1" and moves start to 2; the second finds no separator,
    // takes "2" and ends. The <= gives an empty list, or one ending in a separator, a last pass
    // with an empty id.
    std::string names;
    size_t start = 0;
    while (start <= ids.size()) {
        const size_t at = ids.find(separator, start);
        const std::string id = ids.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!names.empty()) names += separator;
        names += DictionaryService::companyOptionName(path, id);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return names;
}

// The fields a company form may change, each with the most bytes it takes: ids and numbers, the
// contact's texts, the address, the introduction and the photo list. "companyname" and "entname"
// name the company.
struct FormField {
    const char* key;
    size_t longest;
};
// The table serves twice: fits takes the limits from it, and the last branch of apply keeps only
// keys found in it, under their own names. Limits count bytes, so 256 holds 85 Chinese characters
// of three UTF-8 bytes each.
constexpr FormField kFormFields[] = {
    {"typeid", 64},     {"entTrade", 1024},     {"entType", 64},       {"sizeid", 64},      {"welfareid", 1024},
    {"identical", 64},  {"summary", 64 * 1024}, {"address", 4096},     {"cityid", 64},      {"localid", 64},
    {"sqid", 64},       {"latitude", 64},       {"longitude", 64},     {"urls", 64 * 1024}, {"contast", 256},
    {"phone", 256},     {"appmac", 256},        {"companyname", 256},  {"entname", 256}};

const FormField* formField(const std::string& key) {
    for (const auto& field : kFormFields)
        if (key == field.key) return &field;
    return nullptr;
}

// A place's id and the name it goes with; the name is left as it is for a place nobody knows.
void placeField(Json& profile, const char* idKey, const char* nameKey, const std::string& id) {
    profile[idKey] = id;
    if (const std::string name = ResumeSearchService::placeName(id); !name.empty()) profile[nameKey] = name;
}

}  // namespace

// Both functions are called with the lock held, so they must not call back into these records.
void CompanyRecords::setNames(std::function<std::string(uint64_t)> read, std::function<void(uint64_t, const std::string&)> write) {
    std::lock_guard lock(mutex_);
    readName_ = std::move(read);
    writeName_ = std::move(write);
}

void CompanyRecords::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(mutex_);
    store_ = std::move(store);
    if (!store_) return;
    // Stored rows replace records in memory, while users without a row keep theirs. Anything but
    // an object is passed over, because the other methods set fields by key.
    for (auto& [uid, record] : readJsonById(*store_, kCompanyKind))
        if (record.is_object()) records_[uid] = std::move(record);
}

void CompanyRecords::setSampled(std::function<bool(uint64_t)> sampled) {
    std::lock_guard lock(mutex_);
    sampled_ = std::move(sampled);
}

// Gives a copy, so callers may change it without touching the kept record. With no sampled test
// set, every user lacking a record gets the sample.
Json CompanyRecords::ownRecord(uint64_t uid) const {
    auto found = records_.find(uid);
    if (found != records_.end()) return found->second;
    return !sampled_ || sampled_(uid) ? sampleProfile() : Json::object();
}

bool CompanyRecords::hasCompany(uint64_t uid) const {
    std::lock_guard lock(mutex_);
    const Json record = ownRecord(uid);
    // A name or a percentage alone makes no company. Any other filled field does, even the number
    // 0, so a user who reads as the sample has one too.
    for (const auto& [key, value] : record.items())
        if (key != "companyper" && key != "companyname" && !value.is_null() && value != "") return true;
    return false;
}

Json CompanyRecords::recordOf(uint64_t uid) const {
    Json record = ownRecord(uid);
    if (const std::string name = readName_ ? readName_(uid) : std::string(); !name.empty()) record["companyname"] = name;
    // Counted on each read, so a "companyper" that came with a stored or set record has no effect.
    record["companyper"] = completeness(record);
    return record;
}

Json CompanyRecords::profile(uint64_t uid) const {
    std::lock_guard lock(mutex_);
    return recordOf(uid);
}

void CompanyRecords::setProfile(uint64_t uid, const Json& profile) {
    std::lock_guard lock(mutex_);
    // Null removes the record, so the user reads as the sample or as empty again.
    if (profile.is_null()) records_.erase(uid);
    else records_[uid] = profile;
}

bool CompanyRecords::fits(const Form& form) {
    // Keys outside the table pass. The limit itself is allowed: a phone of 256 bytes fits, while
    // one of 257 fails the whole form.
    for (const auto& [key, value] : form)
        if (const FormField* field = formField(key); field && value.size() > field->longest) return false;
    return true;
}

std::optional<Json> CompanyRecords::update(uint64_t uid, const Form& form) {
    if (!fits(form)) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Starting from the full record keeps the fields the form leaves out. On a sampled user's
    // first save, the sample's other fields thus become part of the kept record.
    Json record = ownRecord(uid);
    Form fields;
    for (const auto& [key, value] : form) {
        // The name is the membership record's (kept here only without one); batch publishing
        // sends it twice.
        if (key == "entname" || (key == "companyname" && writeName_)) {
            // An empty name is not passed on, so it cannot wipe the one in place.
            if (key == "companyname" && !value.empty()) writeName_(uid, value);
            continue;
        }
        fields.emplace_back(key, value);
    }
    apply(record, fields);
    records_[uid] = record;
    // What is stored lacks the name from readName_, which recordOf adds only to the copy it
    // returns.
    if (store_) store_->write(kCompanyKind, std::to_string(uid), record.dump());
    return recordOf(uid);
}

int64_t CompanyRecords::completeness(uint64_t uid) const {
    std::lock_guard lock(mutex_);
    return recordOf(uid).value("companyper", int64_t(0));
}

// Some form keys change on the way: "entTrade" is kept as "industryid", "entType" as "propertyid"
// and "localid" as "plocalid". Code reading a profile must use the latter names.
void CompanyRecords::apply(Json& profile, const Form& form) {
    for (const auto& [key, value] : form) {
        if (key == "typeid") {
            profile["typeid"] = value;
            profile["type"] = DictionaryService::companyOptionName(DictionaryService::kTradesPath, value);
        } else if (key == "entTrade") {
            profile["industryid"] = value;
            profile["industry"] = optionNames(DictionaryService::kCompanyTradesPath, value, ',');
        } else if (key == "entType") {
            profile["propertyid"] = value;
            profile["property"] = DictionaryService::companyOptionName(DictionaryService::kCompanyNaturesPath, value);
        } else if (key == "sizeid") {
            profile["sizeid"] = value;
            profile["size"] = DictionaryService::companyOptionName(DictionaryService::kCompanySizesPath, value);
        } else if (key == "welfareid") {
            profile["welfareid"] = value;
            profile["welfare"] = optionNames(DictionaryService::kWelfarePath, value, '|');
        } else if (key == "cityid") {
            placeField(profile, "cityid", "cityname", value);
        } else if (key == "localid") {
            placeField(profile, "plocalid", "plocalname", value);
        } else if (key == "sqid") {
            placeField(profile, "sqid", "sqname", value);
        } else if (key == "latitude" || key == "longitude") {
            // Kept as numbers, not text; a value strtod cannot read becomes 0.
            profile[key] = std::strtod(value.c_str(), nullptr);
        } else if (key == "identical") {
            profile[key] = wholeNumberOf(value, 0);
        } else if (key != "appmac" && formField(key)) {
            // "appmac" has a length limit but is not kept, and keys outside the table, such as the
            // shop form's "welfarestring", are dropped.
            profile[key] = value;
        }
    }
    profile["companyper"] = completeness(profile);
}

int64_t CompanyRecords::completeness(const Json& profile) {
    static const char* const kCounted[] = {"typeid",  "industryid", "propertyid", "sizeid", "welfareid",
                                           "address", "summary",    "contast",    "phone"};
    int64_t filled = 0;
    for (const char* key : kCounted) {
        auto it = profile.find(key);
        if (it != profile.end() && it->is_string() && !it->get<std::string>().empty()) ++filled;
    }
    // Whole-number division by the nine counted fields: the sample fills five of them, and 500 / 9
    // gives 55.
    return filled * 100 / static_cast<int64_t>(std::size(kCounted));
}

Json CompanyRecords::sampleProfile() {
    Json profile{{"cityid", "1"},           {"cityname", "北京"},      {"plocalid", "1142"},
                 {"plocalname", "朝阳"},    {"sqid", "11421"},         {"sqname", "望京"},
                 {"address", "望京街道10号"}, {"longitude", 116.4806}, {"latitude", 39.9962},
                 {"contast", "王经理"},     {"phone", "010-88886666"}, {"typeid", "2"},
                 {"type", "超市"},          {"industryid", "2,1"},     {"industry", "零售/超市,餐饮"}};
    profile["companyper"] = completeness(profile);
    return profile;
}

Json CompanyRecords::completeProfile() {
    Json profile = sampleProfile();
    // These are the four counted fields the sample lacks, so the count at the end of apply reaches
    // 100.
    apply(profile, {{"entType", "1"}, {"sizeid", "2"}, {"welfareid", "1|2"}, {"summary", "社区连锁超市，员工稳定，待遇从优。"}});
    return profile;
}

}  // namespace peer
