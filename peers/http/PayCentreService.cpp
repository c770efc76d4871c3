/*
 * Records each POST to the listed payment paths and answers it with a 503, while a GET of "/"
 * answers ok. The handlers append to the State's list and records() and recordsTo() read it back,
 * with one mutex guarding both sides.
 */
#include "peers/http/PayCentreService.h"

#include <mutex>

namespace peer {

struct PayCentreService::State {
    explicit State(Options o) : options(std::move(o)) {}
    mutable std::mutex mutex;
    Options options;
    std::vector<Record> records;
};

PayCentreService::PayCentreService(Options options) : state_(std::make_shared<State>(std::move(options))) {}
PayCentreService::~PayCentreService() = default;

void PayCentreService::install(HttpPeer& securePeer) {
    // Handlers capture this pointer and not the service, so they still have their State after the
    // service object is destroyed.
    auto s = state_;
    for (const char* path : {kGetInfo, kCreatePay, kGetOrder, kCheckAppBidLimit, kCreateRecharge}) {
        securePeer.onHandler("POST", path, [s](const HttpExchange& request) {
            std::lock_guard lock(s->mutex);
            // Keeps the raw body beside its decoded pairs, so a reader can check both the exact
            // bytes and the fields.
            s->records.push_back({request.method, request.path, request.headers, request.body, request.formPairs(), ""});
            return HttpReply::text("not yet", "text/plain", 503);
        });
    }
    securePeer.onHandler("GET", "/", [](const HttpExchange&) { return HttpReply::text("ok", "text/html", 200); });
}

void PayCentreService::installPages(HttpPeer&) {}
void PayCentreService::script(const std::string&, Script) {}
void PayCentreService::clearScripts() {}
void PayCentreService::setPaidByDefault(bool) {}
void PayCentreService::setPaid(const std::string&, bool) {}
void PayCentreService::setBalance(const std::string&) {}
void PayCentreService::setBidLimit(const std::string&, double) {}

// Returns a copy, so the caller can go through it while handlers keep adding.
std::vector<PayCentreService::Record> PayCentreService::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::vector<PayCentreService::Record> PayCentreService::recordsTo(const std::string& path) const {
    std::vector<Record> out;
    // Filters the copy records() returns, so the lock is not held during the loop. The path must
    // match exactly.
    for (auto& record : records())
        if (record.path == path) out.push_back(record);
    return out;
}

std::vector<std::string> PayCentreService::refusals() const { return {}; }
std::vector<std::string> PayCentreService::issuedPayIds() const { return {}; }
std::string PayCentreService::encipher(const std::string&) const { return ""; }
std::optional<std::string> PayCentreService::decipher(const std::string&) const { return std::nullopt; }

}  // namespace peer
