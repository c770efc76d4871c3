#include "storage/tables/job/JobCircleProxies.h"

#include "foundation/UserDefaults.h"

#include <cfloat>
#include <cstdlib>

std::optional<int64_t> circleSortIdBound(const std::string& sortId) {
    char* end = nullptr;
    double value = std::strtod(sortId.c_str(), &end);
    if (sortId.empty() || end == sortId.c_str() || value >= 9.2e18) return std::nullopt;
    return std::strtoll(sortId.c_str(), nullptr, 10);
}

namespace {
// Table names come only from these constants.
constexpr const char* kMyList = "JobCircleMyList";
constexpr const char* kAllList = "JobCircleAllList";

const char* feedTable(const std::string& type) { return type == "1" ? kMyList : kAllList; }

std::string feedCreate(const char* table) {
    return std::string("CREATE TABLE IF NOT EXISTS ") + table +
           "(stateid TEXT PRIMARY KEY,jsonstr TEXT,ismine TEXT,sortid NUMBER,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT)";
}

// "... WHERE sortid < ?" for a bounded page, nothing for the first page.
std::string pageQuery(const char* table, const std::optional<int64_t>& bound, const char* tail, fd::Value& args) {
    std::string sql = std::string("select * from ") + table;
    if (bound) {
        sql += " WHERE sortid < ?";
        args.push_back(*bound);
    }
    return sql + tail;
}
}  // namespace

bool JobDBCircleListProxy::createTab() {
    bool ok = createTabWithSqlStr(kMyList, feedCreate(kMyList));
    createTabWithSqlStr(kAllList, feedCreate(kAllList));
    if (!switchObserver_) {
        std::weak_ptr<IMDataBaseTableProxy> weak = shared_from_this();
        switchObserver_ = fd::NotificationCenter::defaultCenter().observe(
            kSwitchNotification, nullptr, [weak](const fd::Notification& n) {
                if (auto self = std::static_pointer_cast<JobDBCircleListProxy>(weak.lock())) self->deleteAllListData(n);
            });
    }
    return ok;
}

bool JobDBCircleListProxy::insert_DataWithType(const JobCircleModel* m, const std::string& type) {
    if (!m) return false;
    fd::Value args = fd::Value::array();
    addObjectIfNil(args, m->stateid);
    addObjectIfNil(args, m->jsonStr);
    args.push_back(m->sortid);
    addObjectIfNil(args, m->ismine);
    return excuteUpdateSqlWithArrParameter(std::string("replace into ") + feedTable(type) +
                                               " ( stateid, jsonstr, sortid, ismine) values ( ?, ?, ?, ?) ",
                                           args);
}

CirclePosts JobDBCircleListProxy::get_DataWithSortIdWithType(const std::string& sortId, const std::string& type) {
    fd::Value args = fd::Value::array();
    auto query = executeQuery(
        pageQuery(feedTable(type), circleSortIdBound(sortId), " order by sortid desc limit 20", args), args);
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto json = fd::parseJson(rs.stringForColumn("jsonstr").value_or(""));
        auto post = JobCircleModel::initWithDictionary(json ? *json : fd::Value());
        post->stateid = rs.stringForColumn("stateid");
        post->sortid = rs.longLongIntForColumn("sortid");
        return post;
    });
}

bool JobDBCircleListProxy::delete_AllDataWithType(const std::string& type) {
    if (type == "1") return excuteUpdateSqlWithArrParameter("delete from JobCircleMyList ", fd::Value::array());
    if (type == "2") return excuteUpdateSqlWithArrParameter("delete from JobCircleAllList ", fd::Value::array());
    if (type == "-1") {
        excuteUpdateSqlWithArrParameter("delete from JobCircleMyList ", fd::Value::array());
        excuteUpdateSqlWithArrParameter("delete from JobCircleAllList ", fd::Value::array());
    }
    return true;
}

bool JobDBCircleListProxy::delete_StateWithSortId(const std::string& stateId) {
    if (!excuteUpdateSqlWithArrParameter("delete from JobCircleAllList where stateid = ? ", fd::Value::array({stateId})))
        return false;
    return excuteUpdateSqlWithArrParameter("delete from JobCircleMyList where stateid = ? ", fd::Value::array({stateId}));
}

void JobDBCircleListProxy::deleteAllListData(const fd::Notification& notification) {
    if (notification.userInfo.is_string() && notification.userInfo.get<std::string>() == "0")
        delete_AllDataWithType("-1");
}

bool JobDBMyPraAndComProxy::createTab() {
    return createTabWithSqlStr("JobCircleMyPraAndCom1",
                               "CREATE TABLE IF NOT EXISTS JobCircleMyPraAndCom1(name TEXT,sortid NUMBER PRIMARY "
                               "KEY,type TEXT,comment TEXT,image TEXT,stateid NUMBER,reserve1 TEXT,reserve2 TEXT,"
                               "reserve3 TEXT)");
}

bool JobDBMyPraAndComProxy::insert_Data(const jobCirclePraiseOrCommentModel* m) {
    if (!m) return false;
    fd::Value args = fd::Value::array();
    addObjectIfNil(args, m->name);
    args.push_back(m->sortid);
    for (const auto* f : {&m->type, &m->comment, &m->image, &m->stateid, &m->headimage}) addObjectIfNil(args, *f);
    return excuteUpdateSqlWithArrParameter(
        "replace into JobCircleMyPraAndCom1 ( name, sortid, type, comment, image, stateid, reserve1 ) values ( ?, ?, "
        "?, ?, ?, ? ,?) ",
        args);
}

std::vector<std::shared_ptr<jobCirclePraiseOrCommentModel>> JobDBMyPraAndComProxy::get_DataWithSortId(
    const std::string& sortId) {
    const bool newTable = fd::UserDefaults::standard().stringForKey("IsOldTableExist") == "2";
    fd::Value args = fd::Value::array();
    auto query = executeQuery(pageQuery(newTable ? "JobCircleMyPraAndCom1" : "JobCircleMyPraAndCom",
                                        circleSortIdBound(sortId), " order by sortid desc limit 20 ", args),
                              args);
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto m = std::make_shared<jobCirclePraiseOrCommentModel>();
        m->name = rs.stringForColumn("name");
        m->sortid = rs.longLongIntForColumn("sortid");
        m->type = rs.stringForColumn("type");
        m->comment = rs.stringForColumn("comment");
        m->image = rs.stringForColumn("image");
        m->stateid = rs.stringForColumn("stateid");
        m->headimage = rs.stringForColumn("reserve1");
        m->handleProperty();
        return m;
    });
}

bool JobDBMyPraAndComProxy::delete_AllData() {
    return excuteUpdateSqlWithArrParameter("delete from JobCircleMyPraAndCom1", fd::Value::array());
}

void JobDBMyPraAndComProxy::updateOldData() {
    for (const auto& m : get_DataWithSortId(std::to_string(FLT_MAX))) insert_Data(m.get());
}

bool JobDBTopicProxy::createTab() {
    return createTabWithSqlStr("JobHistoryTopicTable",
                               "CREATE TABLE IF NOT EXISTS JobHistoryTopicTable(topicid TEXT,topicname TEXT PRIMARY "
                               "KEY,topicnum TEXT,topictype TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT)");
}

bool JobDBTopicProxy::insert_Data(const JobTopicModel* m) {
    if (!m) return false;
    fd::Value args = fd::Value::array();
    for (const auto* f : {&m->topicnid, &m->topicname, &m->topicnum, &m->topictype}) addObjectIfNil(args, *f);
    return excuteUpdateSqlWithArrParameter(
        "replace into JobHistoryTopicTable ( topicid, topicname, topicnum, topictype) values ( ?, ?, ?, ?) ", args);
}

std::vector<std::shared_ptr<JobTopicModel>> JobDBTopicProxy::get_TopicData() {
    auto query = excuteQuery("select * from JobHistoryTopicTable order by topicid desc limit 3 ");
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto m = std::make_shared<JobTopicModel>();
        m->topicnid = rs.stringForColumn("topicid");
        m->topicname = rs.stringForColumn("topicname");
        m->topicnum = rs.stringForColumn("topicnum");
        m->topictype = rs.stringForColumn("topictype");
        return m;
    });
}

bool JobMsgPrivateLetterProxy::createTab() {
    return createTabWithSqlStr("JobMsgPrivateLetter",
                               "CREATE TABLE IF NOT EXISTS JobMsgPrivateLetter(stateid TEXT,sortid NUMBER PRIMARY "
                               "KEY,jsonstr TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT)");
}

bool JobMsgPrivateLetterProxy::insert_Data(const JobCircleModel* m) {
    if (!m) return false;
    auto dictionary = m->modelToDictionary();
    if (!dictionary) return false;
    fd::Value args = fd::Value::array();
    addObjectIfNil(args, m->stateid);
    args.push_back(m->sortid);
    args.push_back(fd::toPrettyJson(*dictionary));
    return excuteUpdateSqlWithArrParameter(
        "replace into JobMsgPrivateLetter ( stateid, sortid, jsonstr ) values ( ?, ?, ? ) ", args);
}

CirclePosts JobMsgPrivateLetterProxy::get_AllData() {
    auto query = excuteQuery("select * from JobMsgPrivateLetter order by sortid desc limit 100");
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto json = fd::parseJson(rs.stringForColumn("jsonstr").value_or(""));
        if (!json || !json->is_object()) json = fd::Value::object();
        return JobCircleModel::initWithDictionary(*json);
    });
}

bool JobMsgPrivateLetterProxy::delete_Data(const std::string& stateId) {
    return excuteUpdateSqlWithArrParameter("delete from JobMsgPrivateLetter where stateid = ?",
                                           fd::Value::array({stateId}));
}

bool JobMsgPrivateLetterProxy::delete_AllData() {
    return excuteUpdateSqlWithArrParameter("delete from JobMsgPrivateLetter", fd::Value::array());
}
