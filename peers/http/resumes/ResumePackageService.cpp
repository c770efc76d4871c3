#include "peers/http/resumes/ResumePackageService.h"

#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace peer {

namespace {

std::string packageEscape(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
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

const Package kPackages[] = {{"简历套餐10份", "10份简历下载数", 10, 30}, {"简历套餐30份", "30份简历下载数", 30, 80}};
constexpr size_t kPackageCount = sizeof(kPackages) / sizeof(kPackages[0]);

constexpr const char* kPackageOrdersKind = "resume package order";
constexpr const char* kPageSeenKind = "resume package page";

}  // namespace

// An order the page issued a row, by its id (the package by its place in the list); an account
// that saw the page a row.
const std::vector<const char*> kPackageSchema = {
    "CREATE TABLE IF NOT EXISTS resume_package_orders(id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, "
    "package INTEGER NOT NULL, delivered INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS resume_package_viewers(uid INTEGER PRIMARY KEY)",
};

struct ResumePackageService::State {
    // What a local program asking for pages without end may grow the orders by: an order this
    // many ids older than the newest is dropped.
    static constexpr int64_t kMaxOrders = 10000;

    std::string site;
    std::mutex mutex;
    uint64_t nextOrder = 800001;
    std::function<void(uint64_t, int)> bought;
    // Never null: a store in memory until the service is given one.
    std::shared_ptr<PeerStore> store = tablesInMemory(kPackageSchema);

    // The changes that issue an order, dropping the one it takes the place of.
    static std::vector<PeerStore::Change> issue(int64_t id, uint64_t uid, int64_t package) {
        return {{"DELETE FROM resume_package_orders WHERE id <= ?", {id - kMaxOrders}},
                {"INSERT INTO resume_package_orders(id, uid, package, delivered) VALUES(?, ?, ?, 0)",
                 {id, static_cast<int64_t>(uid), package}}};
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
            link("loginout", "登录已失效");
        } else {
            std::lock_guard lock(s->mutex);
            body += "<h1>简历下载套餐</h1>";
            // The page's orders and its viewer in one transaction.
            std::vector<PeerStore::Change> changes;
            for (const auto& package : kPackages) {
                const int64_t id = static_cast<int64_t>(s->nextOrder++);
                const std::string order = std::to_string(id);
                const std::string money = std::to_string(package.money);
                auto issued = State::issue(id, *uid, &package - kPackages);
                changes.insert(changes.end(), issued.begin(), issued.end());
                link(std::string("buy{;}productname=") + package.name + ";productdesc=" + package.desc +
                         ";notifyurl=" + s->site + "/tessel/resumepackage/notify?orderid=" + order +
                         ";orderid=" + order + ";ordermoney=" + money + ";sign=" +
                         md5Hex(std::to_string(*uid) + "|" + order + "|" + money) +
                         ";merid=1001;validpaytime=1800;starttime=20261215000000;endtime=20271215000000",
                     std::string(package.name) + " " + money + "元");
            }
            const bool first =
                s->store->query("SELECT 1 FROM resume_package_viewers WHERE uid = ?", {static_cast<int64_t>(*uid)}).empty();
            if (first) changes.push_back({"INSERT INTO resume_package_viewers(uid) VALUES(?)", {static_cast<int64_t>(*uid)}});
            // Refused, no order is issued (and the peer answers the page as a failure).
            s->store->applyOrRefuse(changes);
            link(std::string("buycomplete{;}successflag=1;isfirst=") + (first ? "1" : "0"), "已完成支付");
            link("close", "关闭");
        }
        body += "</body></html>";
        return HttpReply::text(body, "text/html; charset=utf-8");
    });
}

void ResumePackageService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // What was held so far joins the store's, and what an earlier version kept (a record per
    // order, a record per viewer) moves into rows once, deleted in the same transaction; a record
    // of the wrong shape is passed over.
    std::vector<PeerStore::Change> changes = schemaChanges(kPackageSchema);
    auto held = copyRows(*state_->store, {"resume_package_orders", "resume_package_viewers"});
    changes.insert(changes.end(), held.begin(), held.end());
    std::vector<uint64_t> orders, viewers;
    for (const auto& [number, kept] : readJsonById(*store, kPackageOrdersKind)) {
        if (!kept.is_object() || number > uint64_t(INT64_MAX) ||
            !kept.value("uid", nlohmann::ordered_json()).is_number_unsigned() ||
            !kept.value("package", nlohmann::ordered_json()).is_number_integer() ||
            !kept.value("delivered", nlohmann::ordered_json()).is_boolean())
            continue;
        const int64_t package = kept["package"].get<int64_t>();
        if (package < 0 || package >= int64_t(kPackageCount)) continue;
        changes.push_back({"INSERT OR IGNORE INTO resume_package_orders(id, uid, package, delivered) VALUES(?, ?, ?, ?)",
                           {static_cast<int64_t>(number), static_cast<int64_t>(kept["uid"].get<uint64_t>()), package,
                            int64_t(kept["delivered"].get<bool>())}});
        orders.push_back(number);
    }
    for (const auto& [uid, seen] : readJsonById(*store, kPageSeenKind)) {
        if (uid > uint64_t(INT64_MAX)) continue;
        changes.push_back({"INSERT OR IGNORE INTO resume_package_viewers(uid) VALUES(?)", {static_cast<int64_t>(uid)}});
        viewers.push_back(uid);
    }
    for (const auto& [kind, moved] : {std::pair{kPackageOrdersKind, &orders}, std::pair{kPageSeenKind, &viewers}}) {
        auto removed = removeRecords(kind, *moved);
        changes.insert(changes.end(), removed.begin(), removed.end());
    }
    // A store that cannot take them leaves the orders in memory for this run.
    if (store->apply(changes)) state_->store = std::move(store);
    // Order ids go on after the highest kept: all a start reads.
    const auto highest = state_->store->query("SELECT max(id) FROM resume_package_orders");
    if (!highest.empty())
        state_->nextOrder = std::max(state_->nextOrder, static_cast<uint64_t>(numberIn(highest.front()[0])) + 1);
}

void ResumePackageService::setOnBought(std::function<void(uint64_t uid, int downloads)> bought) {
    std::lock_guard lock(state_->mutex);
    state_->bought = std::move(bought);
}

void ResumePackageService::paid(uint64_t uid, const std::string& orderId, int64_t cents) {
    std::function<void(uint64_t, int)> bought;
    int downloads = 0;
    {
        std::lock_guard lock(state_->mutex);
        const uint64_t id = std::strtoull(orderId.c_str(), nullptr, 10);
        if (id == 0 || id > uint64_t(INT64_MAX) || orderId != std::to_string(id)) return;
        const auto found = state_->store->query(
            "SELECT package FROM resume_package_orders WHERE id = ? AND uid = ? AND delivered = 0",
            {static_cast<int64_t>(id), static_cast<int64_t>(uid)});
        if (found.empty()) return;
        const int64_t package = numberIn(found.front()[0]);
        if (package < 0 || package >= int64_t(kPackageCount) || cents != int64_t(kPackages[package].money) * 100) return;
        // Delivered once: an order the store cannot mark is not delivered.
        if (!state_->store->applyOrRefuse(
                {{"UPDATE resume_package_orders SET delivered = 1 WHERE id = ?", {static_cast<int64_t>(id)}}}))
            return;
        bought = state_->bought;
        downloads = kPackages[package].count;
    }
    if (bought) bought(uid, downloads);
}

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
