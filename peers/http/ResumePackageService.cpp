/*
 * Serves the page on which a signed-in user buys packages of resume downloads, and settles the
 * orders made there. Showing the page creates an order per package and puts it into a link as a
 * command for the program displaying it. Later paid() matches a payment to its order, marks it
 * delivered and tells the function set by setOnBought how many downloads to add. Orders, and which
 * users have seen the page, are shared under one mutex and kept in the store if there is one, from
 * which keepIn restores them.
 */
#include "peers/http/ResumePackageService.h"

#include "peers/http/KeptRecords.h"
#include "peers/http/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace peer {

namespace {

// Works byte by byte: "元" becomes "%E5%85%83" and a space "%20". The marks that give a command its
// structure ("{;}", "=", ";") stay as they are, while a double quote is escaped and so cannot end
// the href.
std::string packageEscape(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values and the digit lookups below
    // need 0 to 255.
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::string_view("-._~:;=/{}").find(char(c)) != std::string_view::npos) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

struct Package {
    const char* name;
    const char* desc;
    int count;
    int money;
};

// Stored orders name a package by its position here, so moving or removing one changes what they
// mean; add new ones at the end. The price is in whole yuan, whereas paid() is given cents.
const Package kPackages[] = {{"简历套餐10份", "10份简历下载数", 10, 30}, {"简历套餐30份", "30份简历下载数", 30, 80}};
constexpr size_t kPackageCount = sizeof(kPackages) / sizeof(kPackages[0]);

constexpr const char* kPackageOrdersKind = "resume package order";
constexpr const char* kPageSeenKind = "resume package page";

}  // namespace

struct ResumePackageService::State {
    struct Order {
        uint64_t uid = 0;
        // Points into kPackages, which keep relies on to work out the position.
        const Package* package = nullptr;
        bool delivered = false;
    };
    // What a local program asking for pages without end may grow the orders by.
    static constexpr size_t kMaxOrders = 10000;

    std::string site;
    std::mutex mutex;
    uint64_t nextOrder = 800001;
    std::set<uint64_t> completed;
    std::map<std::string, Order> orders;
    std::function<void(uint64_t, int)> bought;
    std::shared_ptr<PeerStore> store;

    // The position is the distance from the start of kPackages: 0 for the first, 1 for the second.
    // The caller holds the mutex.
    void keep(const std::string& orderId, const Order& order) {
        if (store)
            store->write(kPackageOrdersKind, orderId,
                         nlohmann::json{{"uid", order.uid},
                                        {"package", order.package - kPackages},
                                        {"delivered", order.delivered}}
                             .dump());
    }
};

ResumePackageService::ResumePackageService(std::string site) : state_(std::make_shared<State>()) {
    state_->site = std::move(site);
}

ResumePackageService::~ResumePackageService() = default;

void ResumePackageService::install(HttpPeer& peer) {
    auto s = state_;
    peer.onHandler("GET", kPagePath, [s](const HttpExchange& request) {
        std::string body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>简历套餐</title></head><body>";
        auto link = [&body](const std::string& command, const std::string& text) {
            body += "<p><a href=\"/tessel/Qvtessel:" + packageEscape(command) + "\">" + text + "</a></p>";
        };
        const auto uid = request.ticketUser();
        if (!uid) {
            // Without a valid ticket the page has just this link, and no order is made.
            link("loginout", "登录已失效");
        } else {
            std::lock_guard lock(s->mutex);
            body += "<h1>简历下载套餐</h1>";
            // By reference on purpose: the order keeps the address of the array's element, and a
            // copy's address would be dead after the loop.
            for (const auto& package : kPackages) {
                // Showing the page again makes new orders. Starting from 800001, the first view
                // takes 800001 and 800002.
                const std::string order = std::to_string(s->nextOrder++);
                const std::string money = std::to_string(package.money);
                // Makes room by dropping the lowest id in text order, which among ids of equal
                // length is the oldest. It goes from the store as well, or keepIn would bring it
                // back, and the store comes first because erase ends the key's life.
                if (s->orders.size() >= State::kMaxOrders) {
                    if (s->store) s->store->remove(kPackageOrdersKind, s->orders.begin()->first);
                    s->orders.erase(s->orders.begin());
                }
                s->keep(order, s->orders[order] = State::Order{*uid, &package});
                link(std::string("buy{;}productname=") + package.name + ";productdesc=" + package.desc +
                         ";notifyurl=" + s->site + "/tessel/resumepackage/notify?orderid=" + order +
                         ";orderid=" + order + ";ordermoney=" + money + ";sign=" +
                         md5Hex(std::to_string(*uid) + "|" + order + "|" + money) +
                         ";merid=1001;validpaytime=1800;starttime=20261215000000;endtime=20271215000000",
                     std::string(package.name) + " " + money + "元");
            }
            // insert tells whether the user is new to the page, so "isfirst=1" appears once per
            // user. The store's note keeps it so after a restart.
            const bool first = s->completed.insert(*uid).second;
            if (first && s->store) s->store->write(kPageSeenKind, std::to_string(*uid), "1");
            link(std::string("buycomplete{;}successflag=1;isfirst=") + (first ? "1" : "0"), "已完成支付");
            link("close", "关闭");
        }
        body += "</body></html>";
        return HttpReply::text(body, "text/html; charset=utf-8");
    });
}

void ResumePackageService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    for (const auto& [number, kept] : readJsonById(*state_->store, kPackageOrdersKind)) {
        if (!kept.is_object() ||
            !kept.value("uid", nlohmann::ordered_json()).is_number_unsigned() ||
            !kept.value("package", nlohmann::ordered_json()).is_number_integer() ||
            !kept.value("delivered", nlohmann::ordered_json()).is_boolean())
            continue;
        const int64_t package = kept["package"].get<int64_t>();
        // Checked before the array is indexed, as a stored position may lie outside the present
        // packages.
        if (package < 0 || package >= int64_t(kPackageCount)) continue;
        state_->orders[std::to_string(number)] = State::Order{kept["uid"].get<uint64_t>(), &kPackages[package], kept["delivered"].get<bool>()};
        // Moves past the highest id loaded: after a stored 800010 the next order is 800011, so no
        // id is given out twice.
        state_->nextOrder = std::max(state_->nextOrder, number + 1);
    }
    // The id alone counts; the stored value is not looked at.
    for (const auto& [uid, seen] : readJsonById(*state_->store, kPageSeenKind)) state_->completed.insert(uid);
}

void ResumePackageService::setOnBought(std::function<void(uint64_t uid, int downloads)> bought) {
    std::lock_guard lock(state_->mutex);
    state_->bought = std::move(bought);
}

// Returns silently when the order is unknown, already delivered, another user's, or paid with the
// wrong amount: a 30 yuan package needs exactly 3000 cents.
void ResumePackageService::paid(uint64_t uid, const std::string& orderId, int64_t cents) {
    std::function<void(uint64_t, int)> bought;
    int downloads = 0;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->orders.find(orderId);
        if (it == state_->orders.end()) return;
        State::Order& order = it->second;
        if (order.delivered || order.uid != uid || cents != int64_t(order.package->money) * 100) return;
        // Marked and stored before the buyer is credited, so a second notice for the same order
        // returns above and adds nothing.
        order.delivered = true;
        state_->keep(it->first, order);
        bought = state_->bought;
        downloads = order.package->count;
    }
    // Called after the lock is released, so the function may call this service again without a
    // deadlock.
    if (bought) bought(uid, downloads);
}

// Gives the href values in page order, still escaped. An href whose closing quote is missing ends
// the search.
std::vector<std::string> ResumePackageService::links(const std::string& html) {
    std::vector<std::string> out;
    const std::string mark = "href=\"";
    for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at)) {
        at += mark.size();
        const size_t end = html.find('"', at);
        if (end == std::string::npos) break;
        out.push_back(html.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace peer
