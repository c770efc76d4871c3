/*
 * Keeps one key-to-address table for the whole process behind a mutex: the constructor seeds it,
 * set changes one entry, replace swaps everything, and lookups return copies.
 */
#include "shell/state/ServiceAddresses.h"

#include <cstdlib>

ServiceAddresses& ServiceAddresses::shared() {
    static ServiceAddresses addresses;
    return addresses;
}

ServiceAddresses::ServiceAddresses() {
    // The service's own servers are configuration; TESSEL_SERVICE_BASE points all at one.
    const char* base = std::getenv("TESSEL_SERVICE_BASE");
    // An empty variable counts as an unset one.
    const std::string start = base && *base ? base : "http://127.0.0.1:8080";
    // Keys outside this list, such as kPayCentre or kAppStore, start unset, so their readers get
    // "".
    for (const char* key : {kWebApi, kPassport, kMap, kPictureUpload, kRecruitPublish, kResumeSite, kFastHire,
                            kShareInfo, kImageHost, kFastHireWeb, kFeedback, kProductSite, kPortal, kFeaturePages,
                            kTopRules})
        table_[key] = start;
}

std::string ServiceAddresses::of(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A find instead of operator[], which would insert an empty entry for each unknown key.
    auto it = table_.find(key);
    return it == table_.end() ? std::string() : it->second;
}

void ServiceAddresses::set(const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    table_[key] = std::move(value);
}

void ServiceAddresses::replace(Table table) {
    std::lock_guard lock(mutex_);
    table_ = std::move(table);
}

ServiceAddresses::Table ServiceAddresses::table() {
    std::lock_guard lock(mutex_);
    return table_;
}
