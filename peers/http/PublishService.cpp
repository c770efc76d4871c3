/*
 * Keeps each user's vacancies and order count in memory, beside the publishing settings that apply
 * to all users. Every access takes the one mutex, and vacancies are handed out as copies, so
 * callers hold nothing that a later change could touch.
 */
#include "peers/http/PublishService.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace peer {

struct PublishService::State {
    mutable std::mutex mutex;
    std::map<uint64_t, std::vector<Vacancy>> vacancies;
    std::map<uint64_t, int64_t> orders;
    bool canPublish = true;
    std::string refusalMessage;
    nlohmann::ordered_json refusal;
    int companyper = 1;
    std::string companypercent = "100";
    uint64_t nextJobId = 60000001;
};

PublishService::PublishService() : state_(std::make_shared<State>()) {}
PublishService::~PublishService() = default;

void PublishService::install(HttpPeer&) {}

std::string PublishService::addVacancy(uint64_t uid, Vacancy vacancy) {
    std::lock_guard lock(state_->mutex);
    // One counter numbers the vacancies of all users, and it moves only when an id is made here:
    // 60000001, then 60000002. An id the caller gives is kept.
    if (vacancy.jobid.empty()) vacancy.jobid = std::to_string(state_->nextJobId++);
    state_->vacancies[uid].push_back(vacancy);
    return vacancy.jobid;
}

std::vector<PublishService::Vacancy> PublishService::vacancies(uint64_t uid) const {
    std::lock_guard lock(state_->mutex);
    // find, unlike operator[], works on the const map and adds no entry for an unknown user.
    auto found = state_->vacancies.find(uid);
    return found == state_->vacancies.end() ? std::vector<Vacancy>{} : found->second;
}

void PublishService::setCanPublish(bool can, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->canPublish = can;
    // setRefusal writes this same message, so the later call wins.
    state_->refusalMessage = message;
}

void PublishService::setOrders(uint64_t uid, std::optional<int64_t> orders) {
    std::lock_guard lock(state_->mutex);
    // No value removes the user's entry, which is not the same as storing 0.
    if (orders) state_->orders[uid] = *orders;
    else state_->orders.erase(uid);
}

void PublishService::setRefusal(const nlohmann::ordered_json& result, const std::string& message) {
    std::lock_guard lock(state_->mutex);
    state_->refusal = result;
    state_->refusalMessage = message;
}

void PublishService::setCompanyPercent(int companyper, const std::string& companypercent) {
    std::lock_guard lock(state_->mutex);
    state_->companyper = companyper;
    state_->companypercent = companypercent;
}

}  // namespace peer
