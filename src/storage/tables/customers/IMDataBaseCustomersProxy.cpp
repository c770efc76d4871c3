#include "storage/tables/customers/IMDataBaseCustomersProxy.h"

#include "foundation/Clock.h"
#include "foundation/TimeZone.h"
#include "base/DateAdditions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

IMDataBaseCustomerModelObject::IMDataBaseCustomerModelObject() { initPropertyItem(); }

IMDataBaseCustomerModelObject::IMDataBaseCustomerModelObject(StoredRow) {
    tel = serverTel = source = demand = name = initialName = timestamp = data = type = reserve1 = reserve2 = reserve3 =
        std::string();
}

namespace {

// 24-hour hours: a card made at 14:05 says 14:05. Rows come in bursts (a read of every card),
// so the text is kept for the second and zone it was written for: a formatter per row cost
// more than the read itself.
std::string nowStamp() {
    struct Kept {
        double second = -1;
        std::optional<fd::TimeZone> zone;
        std::string text;
    };
    thread_local Kept kept;
    const double second = std::floor(fd::clock().now());
    const fd::TimeZone zone = fd::TimeZone::device();
    if (second != kept.second || !kept.zone || !(*kept.zone == zone))
        kept = {second, zone, DateAdditions::dateFormatString(second, "yyyy-MM-dd HH:mm")};
    return kept.text;
}

}  // namespace

void IMDataBaseCustomerModelObject::initPropertyItem() {
    const std::string empty;
    tel = serverTel = name = initialName = data = type = reserve1 = reserve2 = reserve3 = empty;
    timestamp = nowStamp();
}

bool IMDataBaseCustomersProxy::usableTel(const OptString& tel) {
    if (!tel || tel->empty() || *tel == "(null)") return false;
    std::string lower = *tel;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower != "null";
}

bool IMDataBaseCustomersProxy::createTab() {
    return createTabWithSqlStr("customers",
                               "CREATE TABLE IF NOT EXISTS customers(tel TEXT,serverTel TEXT,source TEXT,demand "
                               "TEXT,name TEXT,initialName TEXT,timestamp TEXT,data TEXT,type TEXT,reserve1 "
                               "TEXT,reserve2 TEXT,reserve3 TEXT)");
}

namespace {
bool allSet(std::initializer_list<const OptString*> fields) {
    return std::all_of(fields.begin(), fields.end(), [](const OptString* f) { return f->has_value(); });
}

std::shared_ptr<IMDataBaseCustomerModelObject> cardFrom(const SqliteResultSet& rs) {
    auto card = std::make_shared<IMDataBaseCustomerModelObject>(IMDataBaseCustomerModelObject::StoredRow{});
    card->tel = rs.stringForColumn("tel");
    card->serverTel = rs.stringForColumn("serverTel");
    card->source = rs.stringForColumn("source");
    card->demand = rs.stringForColumn("demand");
    card->name = rs.stringForColumn("name");
    card->initialName = rs.stringForColumn("initialName");
    card->timestamp = rs.stringForColumn("timestamp");
    card->data = rs.stringForColumn("data");
    card->type = rs.stringForColumn("type");
    return card;
}
}  // namespace

bool IMDataBaseCustomersProxy::insertCustomerData(const IMDataBaseCustomerModelObject* c) {
    if (!c) return false;
    if (!allSet({&c->tel, &c->serverTel, &c->source, &c->demand, &c->name, &c->initialName, &c->timestamp, &c->data,
                 &c->type}))
        return false;
    return excuteUpdateSqlWithDicParameter(
        "INSERT OR REPLACE INTO customers (tel, serverTel, source, demand, name, initialName, timestamp, data, type) "
        "VALUES (:tel, :serverTel, :source, :demand, :name, :initialName, :timestamp, :data, :type)",
        fd::Value{{"tel", *c->tel}, {"serverTel", *c->serverTel}, {"source", *c->source}, {"demand", *c->demand},
                  {"name", *c->name}, {"initialName", *c->initialName}, {"timestamp", *c->timestamp},
                  {"data", *c->data}, {"type", *c->type}});
}

bool IMDataBaseCustomersProxy::updateCustomerData(const IMDataBaseCustomerModelObject* c) {
    if (!c) return false;
    if (!allSet({&c->tel, &c->name, &c->demand, &c->source, &c->timestamp, &c->data, &c->type})) return false;
    return excuteUpdateSqlWithDicParameter(
        "UPDATE customers SET tel = :tel, name = :name, demand = :demand, source = :source, timestamp = :timestamp, "
        "data = :data, type = :type WHERE tel = :tel",
        fd::Value{{"tel", *c->tel}, {"name", *c->name}, {"demand", *c->demand}, {"source", *c->source},
                  {"timestamp", *c->timestamp}, {"data", *c->data}, {"type", *c->type}});
}

int IMDataBaseCustomersProxy::updateCustomerDataByTel(const IMDataBaseCustomerModelObject* c, const OptString& oldTel) {
    if (!c || !oldTel) return -1;
    if (!allSet({&c->tel, &c->name, &c->demand, &c->source, &c->timestamp, &c->data, &c->type})) return -1;
    return excuteUpdateSqlCountingChanges(
        "UPDATE customers SET tel = ?, name = ?, demand = ?, source = ?, timestamp = ?, data = ?, type = ? WHERE tel = ?",
        fd::Value::array({*c->tel, *c->name, *c->demand, *c->source, *c->timestamp, *c->data, *c->type, *oldTel}));
}

bool IMDataBaseCustomersProxy::deleteCustomerData(const IMDataBaseCustomerModelObject* c) {
    if (!c || !c->tel) return false;
    return excuteUpdateSqlWithArrParameter("DELETE FROM customers WHERE tel = ?", fd::Value::array({*c->tel}));
}

bool IMDataBaseCustomersProxy::deleteAllCustomers() {
    return excuteUpdateSqlWithArrParameter("DELETE FROM customers", fd::Value::array());
}

CustomerRows IMDataBaseCustomersProxy::selectAllCustomerData() {
    return rowsOf(excuteQuery("SELECT * FROM customers"), cardFrom);
}

std::optional<CustomerRows> IMDataBaseCustomersProxy::selectCustomerDataBy(const OptString& tel) {
    if (!usableTel(tel)) return std::nullopt;
    return rowsOf(executeQuery("SELECT * FROM customers WHERE tel = ?", fd::Value::array({*tel})), cardFrom);
}

bool IMAddFollowProxy::createTab() {
    return createTabWithSqlStr("follows",
                               "CREATE TABLE IF NOT EXISTS follows(tel TEXT,type TEXT,time TEXT,content TEXT)");
}

bool IMAddFollowProxy::insertFollowData(const IMDBAddFollowModel* r) {
    if (!r || !r->tel || !r->type || !r->time || !r->content) return false;
    return excuteUpdateSqlWithDicParameter(
        "INSERT INTO follows (tel, type, time, content) VALUES (:tel, :type, :time, :content)",
        fd::Value{{"tel", *r->tel}, {"type", *r->type}, {"time", *r->time}, {"content", *r->content}});
}

bool IMAddFollowProxy::deleteFollowData(const OptString& content, const OptString& tel) {
    if (!content || !tel) return false;
    return excuteUpdateSqlWithArrParameter("DELETE FROM follows WHERE content = ? AND tel = ?",
                                           fd::Value::array({*content, *tel}));
}

bool IMAddFollowProxy::deleteFollowDataByTel(const OptString& tel) {
    if (!tel) return false;
    return excuteUpdateSqlWithArrParameter("DELETE FROM follows WHERE tel = ?", fd::Value::array({*tel}));
}

namespace {
FollowRows readFollows(SqliteResultSet& rs) {
    FollowRows rows;
    while (rs.next()) {
        auto r = std::make_shared<IMDBAddFollowModel>();
        r->tel = rs.stringForColumn("tel");
        r->type = rs.stringForColumn("type");
        r->time = rs.stringForColumn("time");
        r->content = rs.stringForColumn("content");
        rows.push_back(std::move(r));
    }
    rs.close();
    return rows;
}
}  // namespace

std::optional<FollowRows> IMAddFollowProxy::selectFollowDataBy(const OptString& tel) {
    if (!IMDataBaseCustomersProxy::usableTel(tel)) return std::nullopt;
    auto rs = executeQuery("SELECT * FROM follows WHERE tel = ? ORDER BY time DESC LIMIT 10", fd::Value::array({*tel}));
    if (!rs) return FollowRows{};
    auto rows = readFollows(*rs);
    db()->close();
    return rows;
}

bool IMAddFollowProxy::setUpDefaultNum(const OptString& oldTel, const OptString& newTel) {
    if (!IMDataBaseCustomersProxy::usableTel(oldTel) || !newTel) return false;
    auto rs = executeQuery("SELECT * FROM follows WHERE tel = ? ORDER BY time DESC", fd::Value::array({*oldTel}));
    if (!rs) return false;
    auto rows = readFollows(*rs);
    db()->close();
    bool ok = true;
    for (auto& r : rows) {
        r->tel = newTel;
        ok = insertFollowData(r.get()) && ok;
    }
    return ok;
}
