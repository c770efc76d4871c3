/*
 * Serves a circle of posts, with praises, comments, call counts, reports and unread counts, over
 * HTTP and keeps it as rows in a PeerStore. The constructor fills a store in memory with made-up
 * posts; keepIn then moves to a given store, taking up the circle found there or copying this one
 * into it. The handlers set by install read rows under the state's mutex, queue their changes in
 * pending and end with commit, which applies them together with the two counters. Queued changes
 * cannot be read back before commit, so handlers answer from the copies they hold.
 */
#include "peers/http/circle/CircleService.h"

#include "peers/http/store/KeptRecords.h"

#include "foundation/Base64.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/store/PeerStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <tuple>
#include <variant>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// Tells a field that is absent from one that is present but empty, which the praise handler needs
// to choose between setting and turning over.
bool hasQueryField(const HttpExchange& request, const std::string& key) {
    for (const auto& pair : request.queryPairs())
        if (pair.first == key) return true;
    return false;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes text.size() so that the last part is taken too. Empty parts are dropped:
    // "a,,b" gives "a" and "b", and an empty text gives no parts.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

// Undoes splitCommas for parts that are not empty and hold no comma; this is the form of the
// pictures column and of "pic" in replies.
std::string joinCommas(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

const char* const kPlaces[] = {"北京市朝阳区建国路88号", "北京市海淀区中关村大街1号", "北京市东城区王府井大街138号"};
const char* const kCompanies[] = {"京味餐饮有限公司", "速达物流", "安居家政服务", "顺心超市", "明亮保洁"};
const char* const kTopics[] = {"招聘经验", "餐饮", "北京", "7天速招", "Android"};

// A post's number from a request: digits as the circle writes them, nothing else.
std::optional<int64_t> postNumber(const std::string& stateid) {
    int64_t id = 0;
    const char* end = stateid.data() + stateid.size();
    const auto [stop, error] = std::from_chars(stateid.data(), end, id);
    // Writing the number back and comparing keeps one spelling for each post: "500" passes, while
    // "0500", "500x", an empty text and a number too large for 64 bits do not.
    if (error != std::errc() || stop != end || std::to_string(id) != stateid) return std::nullopt;
    return id;
}

// JSON as a row keeps it; text that is not UTF-8 is kept with replacement characters.
std::string kept(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The circle's tables: a row a post, a praise, a comment, an entry of an author's list of praises
// and comments, a user's unread counts, a report, and the circle's two counters.
const char* const kSchema[] = {
    ("CREATE TABLE IF NOT EXISTS circle_posts(stateid INTEGER PRIMARY KEY, author INTEGER NOT NULL, "
     "sortid INTEGER NOT NULL, deleted INTEGER NOT NULL, callnum INTEGER NOT NULL, pictures TEXT NOT NULL, "
     "fields TEXT NOT NULL)"),
    "CREATE INDEX IF NOT EXISTS circle_posts_by_time ON circle_posts(sortid)",
    "CREATE INDEX IF NOT EXISTS circle_posts_by_author ON circle_posts(author, sortid)",
    ("CREATE TABLE IF NOT EXISTS circle_praises(id INTEGER PRIMARY KEY, stateid INTEGER NOT NULL, "
     "subuid TEXT NOT NULL, praise TEXT NOT NULL)"),
    "CREATE INDEX IF NOT EXISTS circle_praises_of_post ON circle_praises(stateid)",
    "CREATE TABLE IF NOT EXISTS circle_comments(id INTEGER PRIMARY KEY, stateid INTEGER NOT NULL, comment TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS circle_comments_of_post ON circle_comments(stateid)",
    "CREATE TABLE IF NOT EXISTS circle_assess(id INTEGER PRIMARY KEY, author INTEGER NOT NULL, assess TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS circle_assess_of_author ON circle_assess(author)",
    "CREATE TABLE IF NOT EXISTS circle_unread(user INTEGER PRIMARY KEY, comments INTEGER NOT NULL, praises INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS circle_reports(id INTEGER PRIMARY KEY, report TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS circle_counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};
// The tables copyFrom carries over. A table added to kSchema must be named here too, or its rows
// stay behind when the circle moves to another store.
const char* const kTables[] = {"circle_posts",  "circle_praises", "circle_comments", "circle_assess",
                               "circle_unread", "circle_reports", "circle_counters"};

// The statements create tables and indexes only where they do not exist, so applying them to a
// store that has them leaves its rows alone.
std::vector<PeerStore::Change> schema() {
    std::vector<PeerStore::Change> changes;
    for (const char* sql : kSchema) changes.push_back({sql, {}});
    return changes;
}

}  // namespace

// The circle's whole state, shared by the service and the handlers it installs. The methods here
// take no lock: callers hold mutex, except in the constructor, where nothing else can reach the
// state yet. Those that write put changes in pending, and nothing reaches the store until commit.
struct CircleService::State {
    // A post as a reply is made of it: its row, and its praises and comments when asked for.
    struct Post {
        // Kept as text because replies give it so; it is the decimal form of the row's key, which
        // is why std::stoll on it needs no check of its own.
        std::string stateid;
        uint64_t author = 0;
        std::string name, comyname, comyphone, comyadress, latitude, longitude, image;
        int64_t sortid = 0;
        std::string content;
        std::vector<std::string> pictures, topics;
        // Filled by withEntries or by the maker of a new post. A post straight from postFrom has
        // both empty, and toJson would then count no praises and no comments.
        Json praise = Json::array(), comment = Json::array();
        int64_t callnum = 0;
        // A deleted post keeps its row, so find still returns it and callers must test this flag
        // where it matters.
        bool deleted = false;
    };

    mutable std::mutex mutex;
    Options options;
    std::function<int64_t()> now;
    // The number the next post takes. It is raised when a post is made, before its commit, so a
    // refused post leaves a gap and its number is not given again in this run.
    int64_t nextId = 500;
    // The last time given by stamp, in the clock's milliseconds. It is stored with nextId so that
    // stamps keep rising after a restart.
    int64_t lastStamp = 0;
    // Never null: a store in memory until the circle is given one.
    std::shared_ptr<PeerStore> store;
    // The changes of the handler running, applied together as it ends.
    std::vector<PeerStore::Change> pending;

    // Written after each change; the other fields of a post as one text.
    static Json fieldsOf(const Post& p) {
        // These keys are read back by postFrom, so a field added here must be added there as well.
        // Columns that queries filter, sort or update on their own stay out of this text.
        return Json{{"name", p.name}, {"comyname", p.comyname}, {"comyphone", p.comyphone},
                    {"comyadress", p.comyadress}, {"latitude", p.latitude}, {"longitude", p.longitude},
                    {"image", p.image}, {"content", p.content}, {"topics", p.topics}};
    }
    // postFrom reads the row by position, so this order and its indexes must change together.
    static constexpr const char* kPostColumns = "stateid, author, sortid, deleted, callnum, pictures, fields";
    static Post postFrom(const PeerStore::Row& row) {
        Post p;
        p.stateid = std::to_string(numberIn(row[0]));
        p.author = static_cast<uint64_t>(numberIn(row[1]));
        p.sortid = numberIn(row[2]);
        p.deleted = numberIn(row[3]) != 0;
        p.callnum = numberIn(row[4]);
        p.pictures = splitCommas(textIn(row[5]));
        // Parsing with exceptions off gives a discarded value for broken text. The post then comes
        // back with its number, author, times and pictures but without name or content, and the
        // rest of a page is still served.
        const Json r = Json::parse(textIn(row[6]), nullptr, false);
        if (!r.is_object()) return p;
        // A key that is missing or is not a string leaves its field empty instead of throwing.
        for (auto [field, key] : {std::pair{&p.name, "name"}, {&p.comyname, "comyname"}, {&p.comyphone, "comyphone"},
                                  {&p.comyadress, "comyadress"}, {&p.latitude, "latitude"}, {&p.longitude, "longitude"},
                                  {&p.image, "image"}, {&p.content, "content"}})
            if (r.contains(key) && r[key].is_string()) *field = r[key].get<std::string>();
        if (r.contains("topics") && r["topics"].is_array())
            for (const auto& topic : r["topics"])
                if (topic.is_string()) p.topics.push_back(topic.get<std::string>());
        return p;
    }

    // The post of `stateid` (a post's number as the circle gives it), deleted or not, with its
    // praises and comments.
    std::optional<Post> find(const std::string& stateid) const {
        const auto id = postNumber(stateid);
        // Text that is not a post's number never reaches the store; callers see the same empty
        // result as for a number without a row.
        if (!id) return std::nullopt;
        const auto rows = store->query(std::string("SELECT ") + kPostColumns + " FROM circle_posts WHERE stateid = ?", {*id});
        if (rows.empty()) return std::nullopt;
        Post post = postFrom(rows.front());
        withEntries(post);
        return post;
    }
    void withEntries(Post& post) const {
        const int64_t id = std::stoll(post.stateid);
        post.praise = entries("SELECT praise FROM circle_praises WHERE stateid = ? ORDER BY id", id);
        post.comment = entries("SELECT comment FROM circle_comments WHERE stateid = ? ORDER BY id", id);
    }
    // The same for a page of posts, a query for each kind and at most 500 posts.
    void withEntries(std::vector<Post>& page) const {
        // A page of 1200 posts is read as 500, 500 and 200, each with one query for praises and
        // one for comments, six in all. Going in parts bounds the number of "?" in one statement.
        for (size_t from = 0; from < page.size(); from += 500) {
            std::string marks;
            std::vector<PeerStore::Field> ids;
            // Points into page, which must not grow or be reordered while the rows are handed out.
            std::map<int64_t, Post*> byId;
            for (size_t i = from; i < page.size() && i < from + 500; ++i) {
                const int64_t id = std::stoll(page[i].stateid);
                marks += marks.empty() ? "?" : ", ?";
                ids.push_back(id);
                byId[id] = &page[i];
            }
            // The member pointer says which list of the post the rows go to, so both kinds share
            // one loop. Table and column names come from these constants and not from a request,
            // so they can be joined into the SQL.
            for (auto [table, column, list] : {std::tuple{"circle_praises", "praise", &Post::praise},
                                               std::tuple{"circle_comments", "comment", &Post::comment}}) {
                const std::string sql = std::string("SELECT stateid, ") + column + " FROM " + table +
                                        " WHERE stateid IN (" + marks + ") ORDER BY id";
                for (const auto& row : store->query(sql, ids)) {
                    Json entry = Json::parse(textIn(row[1]), nullptr, false);
                    // Rows of different posts arrive mixed, in id order; appending each to its own
                    // post keeps the order of entry within that post. Text that does not parse is
                    // left out.
                    if (auto at = byId.find(numberIn(row[0])); at != byId.end() && !entry.is_discarded())
                        (at->second->*list).push_back(std::move(entry));
                }
            }
        }
    }
    // The query must select the JSON text as its first column and take the key as its one
    // parameter. The result is an array even when no row is found, so replies show an empty list
    // and not null.
    Json entries(const char* sql, int64_t key) const {
        Json list = Json::array();
        for (const auto& row : store->query(sql, {key})) {
            Json entry = Json::parse(textIn(row[0]), nullptr, false);
            if (!entry.is_discarded()) list.push_back(std::move(entry));
        }
        return list;
    }

    // Only queues the statement. Order is kept, so a later change in the same handler may build on
    // an earlier one.
    void change(std::string sql, std::vector<PeerStore::Field> args) { pending.push_back({std::move(sql), std::move(args)}); }
    // Queues the row and then a row for each praise and comment the post already holds. Posts
    // published by a user have none yet; the made-up and migrated ones do.
    void insertPost(const Post& p) {
        const int64_t id = std::stoll(p.stateid);
        change("INSERT INTO circle_posts(stateid, author, sortid, deleted, callnum, pictures, fields) VALUES(?, ?, ?, ?, ?, ?, ?)",
               {id, static_cast<int64_t>(p.author), p.sortid, int64_t(p.deleted), p.callnum, joinCommas(p.pictures),
                kept(fieldsOf(p))});
        for (const auto& praise : p.praise) insertPraise(id, praise);
        for (const auto& comment : p.comment) insertComment(id, comment);
    }
    // The user's number is stored beside the JSON so that taking a praise back can name its rows
    // by column, without parsing their text.
    void insertPraise(int64_t id, const Json& praise) {
        change("INSERT INTO circle_praises(stateid, subuid, praise) VALUES(?, ?, ?)",
               {id, praise.value("subuid", ""), kept(praise)});
    }
    void insertComment(int64_t id, const Json& comment) {
        change("INSERT INTO circle_comments(stateid, comment) VALUES(?, ?)", {id, kept(comment)});
    }
    // Applies the handler's changes with the counters; false when the store refused them (then
    // none is kept).
    bool commit() {
        // A handler that changed nothing succeeds without touching the store, as when a user
        // praises a post already praised.
        if (pending.empty()) return true;
        // The counters go in the same apply as the rows, so a stored post cannot be left with a
        // nextId that would give its number out again.
        change("INSERT INTO circle_counters(name, value) VALUES('nextId', ?), ('lastStamp', ?) "
               "ON CONFLICT(name) DO UPDATE SET value = excluded.value",
               {nextId, lastStamp});
        std::vector<PeerStore::Change> changes;
        // pending is emptied before the store is asked. Changes the store refuses are therefore
        // dropped and do not slip in with the next handler's.
        changes.swap(pending);
        return store->apply(changes);
    }

    // A user without a row has had nothing counted yet and gets zeros. Mind the order, comments
    // first, when reading the pair.
    std::pair<int64_t, int64_t> unreadOf(uint64_t user) const {  // comments, praises
        const auto rows = store->query("SELECT comments, praises FROM circle_unread WHERE user = ?",
                                       {static_cast<int64_t>(user)});
        if (rows.empty()) return {0, 0};
        return {numberIn(rows.front()[0]), numberIn(rows.front()[1])};
    }

    // Gives the clock's time, or one more than the last stamp when the clock has not moved on:
    // with lastStamp 1000, a clock at 1000 or at 900 gives 1001. Paging by sortid relies on this,
    // since a cursor equal to a post's sortid leaves that post out.
    int64_t stamp() {
        int64_t t = now();
        if (t <= lastStamp) t = lastStamp + 1;  // unique sort ids
        lastStamp = t;
        return t;
    }

    std::string nameOf(uint64_t uid) const {
        std::string name = options.userNameOf ? options.userNameOf(uid) : std::string();
        // A user without a name gets one from the last three digits at most: user 12345 becomes
        // "圈友345", and user 12007 "圈友7".
        return name.empty() ? "圈友" + std::to_string(uid % 1000) : name;
    }
    // The author's company as its account names it; none for an account without one.
    std::string companyOf(uint64_t uid) const { return options.companyNameOf ? options.companyNameOf(uid) : std::string(); }
    // The remainder is 0 to 6, the same range the avatar pattern in installPictures accepts; widen
    // both together. Without a picture base there is no address to give, so the text is empty.
    std::string avatarOf(uint64_t uid) const {
        return options.pictureBase.empty() ? "" : options.pictureBase + "/circle/avatar/" + std::to_string(uid % 7) + ".png";
    }

    // Builds the reply for one post as seen by viewer, who decides "ismine". The post must have
    // its praises and comments loaded, because both the lists and their counts are taken from it.
    // Numbers given as text here stay text, as a reader of the reply may tell the two apart.
    Json toJson(const Post& p, uint64_t viewer) const {
        Json dict{{"stateid", p.stateid},
                  {"name", p.name},
                  {"userid", std::to_string(p.author)},
                  {"sortid", p.sortid},
                  {"distance", "1.2km"},
                  {"ismine", p.author == viewer ? "1" : "0"},
                  {"isexist", true},
                  {"type", 1}};
        // The content is in Base64 when the post has topics and plain when it has none, so a
        // reader must look at "topic" before using "content".
        if (!p.topics.empty()) {
            dict["content"] = fd::base64Encode(p.content);
            Json topics = Json::array();
            // The topic numbers come from the position in this post: the first is "100" and the
            // second "101", whatever the names. The same topic can have another number in another
            // post.
            for (size_t i = 0; i < p.topics.size(); ++i)
                topics.push_back({{"topicname", p.topics[i]}, {"topicnid", std::to_string(100 + i)}, {"topicnum", 12}});
            dict["topic"] = topics;
        } else {
            dict["content"] = p.content;
        }
        dict["pic"] = joinCommas(p.pictures);
        dict["pnum"] = std::to_string(p.praise.size());
        dict["cnum"] = std::to_string(p.comment.size());
        dict["praise"] = p.praise;
        dict["comment"] = p.comment;
        dict["callnum"] = p.callnum;
        dict["comyadress"] = p.comyadress;
        dict["comyname"] = p.comyname;
        dict["comyphone"] = p.comyphone;
        dict["image"] = p.image;
        // These two keys are spelled differently from the latitude and longitude kept in the row;
        // the reply's spelling is what its reader looks up.
        dict["laititude"] = p.latitude;
        dict["longtitude"] = p.longitude;
        return dict;
    }

    // An entry of the author's list of praises and comments, and the author's unread count.
    void addAssess(const Post& post, uint64_t actor, const std::string& type, const std::string& text) {
        // What authors do on their own posts is not news to them: no entry is made, no unread
        // count rises and no stamp is used.
        if (actor == post.author) return;
        // The entry copies the actor's name and the first picture as they are now, so it still
        // reads the same after the post is deleted or the name changes.
        const Json entry{{"name", nameOf(actor)},
                         {"sortid", stamp()},
                         {"type", type},
                         {"comment", text},
                         {"image", post.pictures.empty() ? "" : post.pictures.front()},
                         {"stateid", post.stateid},
                         {"headimage", avatarOf(actor)}};
        addAssessEntry(post.author, entry);
    }
    void addAssessEntry(uint64_t author, const Json& entry) {
        change("INSERT INTO circle_assess(author, assess) VALUES(?, ?)", {static_cast<int64_t>(author), kept(entry)});
        // Type "0" is a praise and anything else counts as a comment.
        const bool praise = entry.value("type", "") == "0";
        // The first entry for an author makes the row and later ones add to it: with 3 comments
        // and 2 praises unread, another praise adds 0 and 1 and leaves 3 and 3.
        change("INSERT INTO circle_unread(user, comments, praises) VALUES(?, ?, ?) ON CONFLICT(user) DO UPDATE SET "
               "comments = comments + excluded.comments, praises = praises + excluded.praises",
               {static_cast<int64_t>(author), int64_t(praise ? 0 : 1), int64_t(praise ? 1 : 0)});
    }

    // The circle an earlier version kept as one record, written as rows; false when the text is
    // not a circle.
    bool migrate(const std::string& text);
    // Copies the circle held in `from` to `store`, whose circle is empty.
    bool copyFrom(const PeerStore& from);
};

bool CircleService::State::migrate(const std::string& record) {
    const Json all = Json::parse(record, nullptr, false);
    // Checked before anything is queued, so this return leaves pending and the counters as they
    // were.
    if (!all.is_object() || !all.contains("posts") || !all["posts"].is_array()) return false;
    // value() and at() throw when an entry has the wrong type or is too short. One such entry
    // fails the whole record, so half a circle is never committed.
    try {
        for (const auto& r : all["posts"]) {
            Post p;
            p.stateid = r.value("stateid", "");
            // A post whose number is not in the circle's own form is passed over and the others go
            // on. The check also makes sure that insertPost can turn the text into a number.
            if (!postNumber(p.stateid)) continue;
            p.author = r.value("author", uint64_t(0));
            for (auto [field, key] : {std::pair{&p.name, "name"}, {&p.comyname, "comyname"}, {&p.comyphone, "comyphone"},
                                      {&p.comyadress, "comyadress"}, {&p.latitude, "latitude"}, {&p.longitude, "longitude"},
                                      {&p.image, "image"}, {&p.content, "content"}})
                *field = r.value(key, "");
            p.sortid = r.value("sortid", int64_t(0));
            p.pictures = r.value("pictures", std::vector<std::string>());
            p.topics = r.value("topics", std::vector<std::string>());
            p.praise = r.value("praise", Json::array());
            p.comment = r.value("comment", Json::array());
            p.callnum = r.value("callnum", int64_t(0));
            p.deleted = r.value("deleted", false);
            insertPost(p);
        }
        const Json assessKept = all.value("assess", Json::object()), unreadKept = all.value("unread", Json::object());
        // Entries are inserted as they were listed, without addAssessEntry, because that would
        // raise the unread counts, which the record carries separately. Rebuilding the JSON field
        // by field gives every key a value, empty where the record had none.
        for (const auto& [author, list] : assessKept.items())
            for (const auto& a : list)
                change("INSERT INTO circle_assess(author, assess) VALUES(?, ?)",
                       {static_cast<int64_t>(std::strtoull(author.c_str(), nullptr, 10)),
                        kept(Json{{"name", a.value("name", "")},
                                  {"sortid", a.value("sortid", int64_t(0))},
                                  {"type", a.value("type", "")},
                                  {"comment", a.value("comment", "")},
                                  {"image", a.value("image", "")},
                                  {"stateid", a.value("stateid", "")},
                                  {"headimage", a.value("headimage", "")}})});
        // The counts are a pair in the order comments, praises, the same as unreadOf gives.
        for (const auto& [user, counts] : unreadKept.items())
            change("INSERT INTO circle_unread(user, comments, praises) VALUES(?, ?, ?)",
                   {static_cast<int64_t>(std::strtoull(user.c_str(), nullptr, 10)), counts.at(0).get<int64_t>(),
                    counts.at(1).get<int64_t>()});
        for (const auto& report : all.value("reports", std::vector<std::string>()))
            change("INSERT INTO circle_reports(report) VALUES(?)", {report});
        // Read last, after the rows. A record without these counters keeps the values already in
        // the state.
        nextId = all.value("nextId", nextId);
        lastStamp = all.value("lastStamp", lastStamp);
    } catch (const Json::exception&) {
        // Clearing matters because a later commit would otherwise store the rows queued before the
        // failure.
        pending.clear();
        return false;
    }
    return commit();
}

// Gathers the tables and all rows into one list for a single apply, so the target takes the circle
// whole or the caller hears that it did not. Rows are read into memory first, which suits a circle
// of modest size.
bool CircleService::State::copyFrom(const PeerStore& from) {
    std::vector<PeerStore::Change> changes = schema();
    for (const char* table : kTables) {
        // SELECT * and an INSERT without column names depend on both stores having the tables with
        // their columns in the order of kSchema. Row ids are copied too, so the order of praises,
        // comments and entries is kept.
        for (auto& row : from.query(std::string("SELECT * FROM ") + table)) {
            std::string sql = std::string("INSERT INTO ") + table + " VALUES(";
            // A row of three values gives "VALUES(?, ?, ?)". The size is read here, before the row
            // is moved into the change below.
            for (size_t i = 0; i < row.size(); ++i) sql += i ? ", ?" : "?";
            changes.push_back({sql + ")", std::move(row)});
        }
    }
    // The one record an earlier version kept the circle in.
    changes.push_back({"DELETE FROM records WHERE kind = 'circle' AND key = 'all'", {}});
    return store->apply(changes);
}

CircleService::CircleService() : CircleService(Options{}) {}

// Builds a circle that can be served at once, with posts of others and, for each owner, one live
// and one deleted post. Much is derived from the index i, so the same options give the same
// authors, topics and pictures at each start.
CircleService::CircleService(Options options) : state_(std::make_shared<State>()) {
    state_->options = options;
    state_->now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    state_->store = PeerStore::inMemory();
    if (!state_->store) std::abort();  // SQLite without memory
    state_->store->apply(schema());
    // Oldest first, an hour apart; from the home's first start on, as far apart as fits before now
    // (30 ms at most: within the first start's second).
    int64_t hour = 3600000, newest = options.newestSortId ? options.newestSortId : state_->now();
    if (options.firstStart > 0) {
        const int64_t spans = std::max(options.otherPosts, 1) + 1;
        // Twenty posts make 21 spans: 210 ms after the first start the step is 10, and from 630 ms
        // on it is 30. It must be at least 2, because the owners' posts below are placed half a
        // step between others, and half of 1 would be 0.
        hour = std::clamp<int64_t>((state_->now() - options.firstStart) / spans, 2, 30);
        // With 20 posts and a step of 30 the newest is 570 ms after the first start, and the
        // oldest, 19 steps earlier, falls on the first start itself.
        newest = options.firstStart + std::max(options.otherPosts - 1, 1) * hour;
    }
    // Counts down so that the oldest post, with the highest i, gets the lowest number, and post
    // numbers rise with time as they do for published posts.
    for (int i = options.otherPosts - 1; i >= 0; --i) {
        State::Post post;
        post.stateid = std::to_string(state_->nextId++);
        post.author = kFirstOtherAuthor + static_cast<uint64_t>(i % 5);
        post.name = state_->nameOf(post.author);
        post.comyname = kCompanies[i % 5];
        post.comyphone = "010-6" + std::to_string(1000000 + i);
        post.image = state_->avatarOf(post.author);
        post.sortid = newest - static_cast<int64_t>(i) * hour;
        post.content = "第" + std::to_string(options.otherPosts - i) + "条动态：本店招聘服务员两名，包吃住，欢迎联系。";
        // From none to three pictures: post 7 has "circle/big/7_0.png" to "circle/big/7_2.png".
        // installPictures finds a picture by these names in the rows.
        for (int k = 0; k < i % 4; ++k)
            post.pictures.push_back("circle/big/" + std::to_string(i) + "_" + std::to_string(k) + ".png");
        // Every third post has a topic and, when i is also even, a second one: i = 6 gets "餐饮" and
        // "北京", i = 9 gets "Android" alone. The feed so holds both Base64 and plain content.
        if (i % 3 == 0) {
            post.topics.push_back(kTopics[i % 5]);
            if (i % 2 == 0) post.topics.push_back(kTopics[(i + 1) % 5]);
        }
        // Posts with an odd i have no address or position, so both shapes occur in a list.
        if (i % 2 == 0) {
            post.comyadress = kPlaces[i % 3];
            post.latitude = "39.9" + std::to_string(i % 10);
            post.longitude = "116.4" + std::to_string(i % 10);
        }
        for (int k = 0; k < i % 3; ++k) {
            // The author is at i % 5 and the praisers are one and two places further on, so nobody
            // here praises their own post and two praisers are different users.
            const uint64_t who = kFirstOtherAuthor + static_cast<uint64_t>((i + k + 1) % 5);
            // Praised some minutes after it was posted.
            post.praise.push_back({{"subname", state_->nameOf(who)},
                                   {"subuid", std::to_string(who)},
                                   {"ts", post.sortid + std::max<int64_t>(1, (k + 1) * hour / 6)}});
        }
        if (i % 4 == 1)
            post.comment.push_back({{"subuid", std::to_string(kFirstOtherAuthor)},
                                    {"subname", state_->nameOf(kFirstOtherAuthor)},
                                    {"subcomment", "生意兴隆"},
                                    {"replayuid", "0"},
                                    {"replayname", ""}});
        state_->insertPost(post);
    }
    // Set before the owners' entries call stamp, so that their times come after the newest post
    // made above. Posts published later sort above the made-up ones for the same reason.
    state_->lastStamp = newest;
    for (uint64_t owner : options.owners) {
        // An older post of the owner, commented on and then deleted: its entry leads to a deleted post.
        State::Post gone;
        gone.stateid = std::to_string(state_->nextId++);
        gone.author = owner;
        gone.name = state_->nameOf(owner);
        gone.comyname = state_->companyOf(owner);
        // One and a half steps back places it between the second and the third newest post of
        // others; with the smallest step, 2, that is 3 ms.
        gone.sortid = newest - hour * 3 / 2;
        gone.content = "本店转让，有意者电联。";
        const uint64_t asker = kFirstOtherAuthor + 3;
        // This also raises the owner's unread comments by one. The text handed over is a comment
        // in the list of entries alone: the post itself gets no comment row.
        state_->addAssess(gone, asker, "1", "转让费多少？");
        gone.deleted = true;
        // Stored although it is deleted, so that getstatedetails finds the row and answers that
        // the post no longer exists.
        state_->insertPost(gone);

        State::Post mine;
        mine.stateid = std::to_string(state_->nextId++);
        mine.author = owner;
        mine.name = state_->nameOf(owner);
        mine.comyname = state_->companyOf(owner);
        mine.image = state_->avatarOf(owner);
        // Between the two newest posts of others, so the feed opens on another's post.
        mine.sortid = newest - hour / 2;
        mine.content = "本店招聘厨师一名，待遇从优。";
        mine.pictures = {"circle/big/own_0.png"};
        mine.comyadress = kPlaces[1];
        mine.latitude = "39.98";
        mine.longitude = "116.31";
        const uint64_t praiser = kFirstOtherAuthor + 1, writer = kFirstOtherAuthor + 2;
        // Called before the praise is built: the stamp taken here for the entry is still in
        // lastStamp below, so the praise and its entry carry the same time.
        state_->addAssess(mine, praiser, "0", "");
        mine.praise.push_back({{"subname", state_->nameOf(praiser)},
                               {"subuid", std::to_string(praiser)},
                               {"ts", state_->lastStamp}});
        mine.comment.push_back({{"subuid", std::to_string(writer)},
                                {"subname", state_->nameOf(writer)},
                                {"subimage", state_->avatarOf(writer)},
                                {"subcomment", "请问还招人吗？"},
                                {"replayuid", "0"},
                                {"replayname", ""},
                                {"comtime", state_->stamp()}});
        state_->addAssess(mine, writer, "1", "请问还招人吗？");
        // Comes after the praise and the comment are added, as insertPost writes rows for those
        // the post holds at that moment.
        state_->insertPost(mine);
    }
    // Everything above was only queued; this one apply puts the whole circle, its entries and its
    // counters into the store in memory.
    state_->commit();
}

CircleService::~CircleService() = default;

// Moves the circle to a lasting store. There are three cases: the store already has a circle,
// which replaces the one made here; it has the single record, which is turned into rows first; or
// it has neither, and the made-up circle is copied in. Passing null changes nothing.
void CircleService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    if (!store) return;
    // The circle of an earlier start: only its counters are read now, its rows as they are asked for.
    const auto counters = store->query("SELECT name, value FROM circle_counters");
    // Each commit that changes something writes the counters and copyFrom carries them over, so a
    // counter row is the sign that a circle is already kept here.
    if (!counters.empty()) {
        for (const auto& row : counters) {
            // Without these, new posts would take numbers and times the kept posts already have. A
            // counter missing from the store leaves the current value.
            if (textIn(row[0]) == "nextId") state_->nextId = numberIn(row[1]);
            if (textIn(row[0]) == "lastStamp") state_->lastStamp = numberIn(row[1]);
        }
        state_->store = std::move(store);
        return;
    }
    // Otherwise the one made here, or the one record an earlier version kept, goes into the store
    // once; a store that cannot take it leaves the circle in memory for this run.
    if (const auto record = store->read("circle", "all")) {
        // migrate writes to state_->store, so a fresh store in memory takes its place and the
        // record's posts do not mix with the made-up ones. The old store and counters are set
        // aside for the case that it fails.
        auto made = std::move(state_->store);
        const auto madeCounters = std::pair{state_->nextId, state_->lastStamp};
        state_->store = PeerStore::inMemory();
        if (!state_->store || !state_->store->apply(schema()) || !state_->migrate(*record)) {
            state_->store = std::move(made);
            // migrate may have set the counters before its commit was refused, so they go back
            // together with the store they belong to.
            std::tie(state_->nextId, state_->lastStamp) = madeCounters;
        }
    }
    // copyFrom writes to state_->store, so the target has to be in place before the call and the
    // present circle is passed as the source. If the copy is refused, the source goes back and
    // serving continues from memory.
    auto held = std::move(state_->store);
    state_->store = std::move(store);
    if (!state_->copyFrom(*held)) state_->store = std::move(held);
}

// The clock is read by stamp under the same lock. Setting it back does not bring stamps back: they
// go on from lastStamp one by one until the clock has passed it.
void CircleService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->now = std::move(nowMs);
}

// Adds a post by the first of the other authors with the content, pictures and topics given, and
// returns its number as text. It is stamped now, so it comes above the posts already there.
std::string CircleService::addOtherPost(const std::string& content, const std::vector<std::string>& pictures,
                                        const std::vector<std::string>& topics) {
    std::lock_guard lock(state_->mutex);
    State::Post post;
    post.stateid = std::to_string(state_->nextId++);
    post.author = kFirstOtherAuthor;
    post.name = state_->nameOf(post.author);
    post.comyname = kCompanies[0];
    post.comyphone = "010-61234567";
    post.sortid = state_->stamp();
    post.content = content;
    post.pictures = pictures;
    post.topics = topics;
    state_->insertPost(post);
    state_->commit();
    return post.stateid;
}

// Counts live posts by all authors, the owners' included; deleted rows remain in the table and are
// left out here.
size_t CircleService::postCount() const {
    std::lock_guard lock(state_->mutex);
    const auto rows = state_->store->query("SELECT count(*) FROM circle_posts WHERE deleted = 0");
    return rows.empty() ? 0 : static_cast<size_t>(numberIn(rows.front()[0]));
}

// Gives the reports oldest first, each as one text in the form infocheck writes.
std::vector<std::string> CircleService::reports() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> found;
    for (const auto& row : state_->store->query("SELECT report FROM circle_reports ORDER BY id")) found.push_back(textIn(row[0]));
    return found;
}

namespace {

// A picture's name in one of the circle's folders: "/circle/<folder>/<name>.<png|jpg>", the
// name of letters, digits, "_" and "-" (the made-up posts' pictures, their thumbnails, the
// avatars and the card). What the app uploads is the picture store's.
bool isCirclePicture(const std::string& path) {
    // regex_match must cover the whole path, so "/circle/big/7_2.png" passes while
    // "/circle/big/a/7.png" and "/circle/big/7.png.bak" do not. The pattern is static because
    // building a regex costs far more than matching one.
    static const std::regex shape(R"(/circle/(big|tiny|avatar|card)/[A-Za-z0-9_-]+\.(png|jpg))");
    return path == "/circle/banner.png" || std::regex_match(path, shape);
}

}  // namespace

// Serves the circle's own pictures with bytes from png. A path must have the right shape and also
// be one this service named, so a well-formed name that no post uses is not answered here. The
// installed function holds the state itself and may outlive the service object.
void CircleService::installPictures(const HostPeers& hosts,
                                    std::function<std::string(const std::string& path)> png) const {
    // Pictures this service named: the posts' (big and their tiny size), the avatars and the card's
    // two (and the thumbnails the app names after them).
    auto made = [s = state_](const std::string& path) {
        // Avatars 0 to 6 are those avatarOf can name; the cards are those the feed's "opdata"
        // names, with the thumbnails of the two numbered ones.
        static const std::regex avatarOrCard(R"(/circle/(avatar/([0-6]|card)|card/[12](_thumb)?)\.png)");
        if (path == "/circle/banner.png" || std::regex_match(path, avatarOrCard)) return true;
        static const std::string tiny = "/circle/tiny/";
        // Posts store the big name alone, so a thumbnail is looked up by its big picture:
        // "/circle/tiny/7_2.png" becomes "circle/big/7_2.png". Other paths just lose their leading
        // slash.
        const std::string big = path.rfind(tiny, 0) == 0 ? "circle/big/" + path.substr(tiny.size()) : path.substr(1);
        // Taken after the fixed names are dealt with, so avatars and cards are answered without
        // waiting for a handler that holds the circle.
        std::lock_guard lock(s->mutex);
        // Commas around both the list and the name make whole names match: in ",a.png,bb.png," the
        // text ",b.png," is not found though "b.png" is part of a name. The second test finds
        // names posted with a leading slash. Deleted posts count as well, since the query does not
        // look at the flag.
        return !s->store
                    ->query("SELECT 1 FROM circle_posts WHERE instr(',' || pictures || ',', ',' || ? || ',') "
                            "OR instr(',' || pictures || ',', ',/' || ? || ',') LIMIT 1",
                            {big, big})
                    .empty();
    };
    // The picture servers are addresses the feed's data names, so a name per route cannot do.
    std::vector<HttpPeer*> done;
    for (const char* key : {"web_api", "circle_thumb", "circle_full", "circle_picture"}) {
        HttpPeer* peer = hosts.peerOf(key);
        // Several keys may lead to the same peer, which then gets the function once; a key without
        // a peer is passed over.
        if (!peer || std::find(done.begin(), done.end(), peer) != done.end()) continue;
        done.push_back(peer);
        hosts.onShape(key, [png, made](const HttpExchange& request) -> std::optional<HttpReply> {
            // An empty result means this function does not answer the request. The method and
            // shape are tested first because made may have to query the store.
            if (request.method != "GET" || !isCirclePicture(request.path) || !made(request.path)) return std::nullopt;
            HttpReply reply;
            reply.body = png(request.path);
            reply.contentType = "image/png";
            return reply;
        });
    }
}

// Sets the circle's handlers on peer. Those that need a user share one course: refuse a request
// without a ticket's user, check the input, take the lock, read, queue changes and commit before a
// good answer is given. Each holds the shared state by its own pointer, so the handlers stay valid
// after the service object is gone.
void CircleService::install(HttpPeer& peer) {
    auto s = state_;
    const auto noUser = [] { return envelope(1, nullptr, "请先登录"); };
    // The store refused the change: nothing of it is kept.
    const auto notKept = [] { return envelope(1, nullptr, "保存失败，请稍后再试"); };

    peer.onHandler("GET", "/tqjob/dynamic/getcircleentry", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        std::optional<State::Post> latest;
        const auto rows = s->store->query(std::string("SELECT ") + State::kPostColumns +
                                          " FROM circle_posts WHERE deleted = 0 ORDER BY sortid DESC, stateid LIMIT 1");
        // Praises and comments are not loaded, as the summary uses no more than this post's
        // content, name and time.
        if (!rows.empty()) latest = State::postFrom(rows.front());
        const auto counts = s->unreadOf(*uid);
        Json summary{{"myname", s->nameOf(*uid)},
                     {"cityid", 1},
                     {"areaid", 1142},
                     {"bussid", 0},
                     {"typid", 12},
                     {"city", "北京"},
                     {"area", "朝阳"},
                     {"buss", "国贸"},
                     {"circlename", "北京餐饮招聘圈"},
                     {"commentnum", std::to_string(counts.first)},
                     {"praisenum", std::to_string(counts.second)},
                     {"industry", "餐饮"},
                     {"state", "0"}};
        // The circle of the account's company: its city, district and business area.
        if (const auto place = s->options.placeOf ? s->options.placeOf(*uid) : std::nullopt) {
            // strtoll gives 0 for text that does not start with a number, so the reply still has a
            // number in that field.
            auto number = [](const std::string& id) { return Json(std::strtoll(id.c_str(), nullptr, 10)); };
            summary["cityid"] = number(place->cityid);
            summary["areaid"] = number(place->areaid);
            summary["bussid"] = number(place->bussid);
            summary["city"] = place->city;
            summary["area"] = place->area;
            summary["buss"] = place->buss;
            summary["circlename"] = place->city + "餐饮招聘圈";
        }
        // A circle without live posts gives a summary without "brief", "name" and "time".
        if (latest) {
            summary["brief"] = latest->content;
            summary["name"] = latest->name;
            summary["time"] = std::to_string(latest->sortid);
        }
        return envelope(0, summary);
    });

    peer.onHandler("GET", "/tqjob/dynamic/publishstates", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string content = request.queryValue("content");
        const auto pictures = splitCommas(request.queryValue("images"));
        // Either text or pictures will do. The images are split first, so a field holding nothing
        // but commas counts as no pictures.
        if (content.empty() && pictures.empty()) return envelope(1, nullptr, "动态内容不能为空");
        std::lock_guard lock(s->mutex);
        State::Post post;
        post.stateid = std::to_string(s->nextId++);
        post.author = *uid;
        post.name = s->nameOf(*uid);
        post.comyname = s->companyOf(*uid);
        post.image = s->avatarOf(*uid);
        post.sortid = s->stamp();
        post.content = content;
        post.pictures = pictures;
        post.topics = splitCommas(request.queryValue("topic"));
        const std::string longitude = request.queryValue("longitude"), latitude = request.queryValue("latitude");
        // Half a position is ignored: both values must be there, and the post then also gets the
        // first of the fixed addresses, whatever the values are.
        if (!longitude.empty() && !latitude.empty()) {
            post.longitude = longitude;
            post.latitude = latitude;
            post.comyadress = kPlaces[0];
        }
        s->insertPost(post);
        // The number and stamp already taken are not given back when the store refuses; the next
        // post simply goes on from them.
        if (!s->commit()) return notKept();
        return envelope(0, Json{{"stateid", post.stateid}, {"sortid", post.sortid}});
    });

    peer.onHandler("GET", "/tqjob/dynamic/getcirclelist", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        // A missing or unreadable sortid becomes 0. Outside mode "2" this asks for posts above 0,
        // which is the first page from the newest down.
        const int64_t cursor = std::atoll(request.queryValue("sortid").c_str());
        const bool mine = request.queryValue("type") == "1";
        const bool older = request.queryValue("mode") == "2";
        // A size that is missing, 0 or negative becomes 1, so the query's LIMIT is a positive
        // number.
        const size_t size = static_cast<size_t>(std::max(1, std::atoi(request.queryValue("size").c_str())));
        std::lock_guard lock(s->mutex);
        std::string sql = std::string("SELECT ") + State::kPostColumns + " FROM circle_posts WHERE deleted = 0 AND sortid " +
                          (older ? "<" : ">") + " ?";
        std::vector<PeerStore::Field> args{cursor};
        if (mine) {
            sql += " AND author = ?";
            // Must be added in step with its "?" in the SQL: the arguments are matched by
            // position, cursor first, then author, then size.
            args.push_back(static_cast<int64_t>(*uid));
        }
        sql += " ORDER BY sortid DESC, stateid LIMIT ?";
        args.push_back(static_cast<int64_t>(size));
        std::vector<State::Post> page;
        for (const auto& row : s->store->query(sql, args)) page.push_back(State::postFrom(row));
        // Loads the entries for the whole page at once; asking post by post would take two queries
        // for each.
        s->withEntries(page);
        Json data = Json::array();
        for (const auto& post : page) data.push_back(s->toJson(post, *uid));
        // The counts are only shown here. They go back to zero when the user fetches the entries
        // from getmyassesslist.
        const auto counts = s->unreadOf(*uid);
        Json result{{"data", data},
                    {"praisenum", std::to_string(counts.second)},
                    {"commentnum", std::to_string(counts.first)}};
        // The helper's card comes with a refresh of the feed, not with older pages, and not when a
        // single post is asked for.
        if (!older && size > 1) {
            const std::string base = s->options.pictureBase;
            result["opdata"] = {{"name", "圈子小助手"},
                                {"content", "招聘旺季到了，发条动态让同行看看你的好岗位。"},
                                {"headimg", base.empty() ? "" : base + "/circle/avatar/card.png"},
                                {"pic", base.empty() ? "" : base + "/circle/card/1.png," + base + "/circle/card/2.png"},
                                {"html", base.empty() ? "" : base + "/circle/card.html"}};
        }
        return envelope(0, result);
    });

    peer.onHandler("GET", "/tqjob/dynamic/getstatedetails", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string stateid = request.queryValue("stateid");
        std::lock_guard lock(s->mutex);
        const auto post = s->find(stateid);
        // A post that is gone is a normal answer with code 0 and "isexist" false, not an error,
        // because a user's entries can lead to deleted posts.
        if (!post || post->deleted) return envelope(0, Json{{"stateid", stateid}, {"isexist", false}});
        return envelope(0, s->toJson(*post, *uid));
    });

    peer.onHandler("GET", "/tqjob/dynamic/deletestates", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const auto post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "动态不存在");
        // find returns anyone's post, so this test is what keeps users from deleting the posts of
        // others.
        if (post->author != *uid) return envelope(1, nullptr, "只能删除自己的动态");
        // The row is marked and not removed: its praises, comments and the entries that name it
        // stay, and its pictures are still found by installPictures.
        s->change("UPDATE circle_posts SET deleted = 1 WHERE stateid = ?", {std::stoll(post->stateid)});
        if (!s->commit()) return notKept();
        return envelope(0, Json{{"stateid", post->stateid}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/praiseoperation", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        auto post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "本条动态已被删除");
        const int64_t id = std::stoll(post->stateid);
        const std::string me = std::to_string(*uid);
        auto mine = std::find_if(post->praise.begin(), post->praise.end(),
                                 [&](const Json& entry) { return entry.value("subuid", "") == me; });
        // Without "ispraise" a praise is turned over.
        const bool praise = hasQueryField(request, "ispraise") ? request.queryValue("ispraise") == "1" : mine == post->praise.end();
        const int64_t ts = s->stamp();
        // Asking for the state that already holds fits neither branch, so repeating a request adds
        // no second praise and no second entry for the author.
        if (praise && mine == post->praise.end()) {
            // The copy in post is changed along with the queued row, because "count" below is
            // taken from it: with 2 praises before, the reply says 3.
            post->praise.push_back(
                {{"subname", s->nameOf(*uid)}, {"subuid", me}, {"headimage", s->avatarOf(*uid)}, {"ts", ts}});
            s->insertPraise(id, post->praise.back());
            s->addAssess(*post, *uid, "0", "");
        } else if (!praise && mine != post->praise.end()) {
            // The entry the author got for this praise is not taken back, nor is the unread count
            // lowered.
            post->praise.erase(mine);
            s->change("DELETE FROM circle_praises WHERE stateid = ? AND subuid = ?", {id, me});
        }
        if (!s->commit()) return notKept();
        return envelope(0, Json{{"identity", s->nameOf(*uid)},
                                {"ispraise", praise ? 1 : 0},
                                {"count", post->praise.size()},
                                {"headimage", s->avatarOf(*uid)},
                                {"ts", ts}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/insertComment", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string content = request.queryValue("content");
        if (content.empty()) return envelope(1, nullptr, "评论内容不能为空");
        std::lock_guard lock(s->mutex);
        const auto post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "本条动态已被删除");
        const std::string replyUid = request.queryValue("replyuid");
        std::string replyName;
        // An empty replyuid and "0" both mean that the comment answers nobody; the name then stays
        // empty and the number is stored as "0".
        if (!replyUid.empty() && replyUid != "0") replyName = s->nameOf(std::strtoull(replyUid.c_str(), nullptr, 10));
        s->insertComment(std::stoll(post->stateid), Json{{"subuid", std::to_string(*uid)},
                                                         {"subname", s->nameOf(*uid)},
                                                         {"subimage", s->avatarOf(*uid)},
                                                         {"subcomment", content},
                                                         {"replayuid", replyUid.empty() ? "0" : replyUid},
                                                         {"replayname", replyName},
                                                         {"comtime", s->stamp()}});
        // Has no effect when authors comment on their own posts. Otherwise its stamp is taken
        // after the comment's own, so the entry's time is the later of the two.
        s->addAssess(*post, *uid, "1", content);
        if (!s->commit()) return notKept();
        return envelope(0, Json{{"stateid", post->stateid}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/getmyassesslist", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const int64_t user = static_cast<int64_t>(*uid);
        // Newest first, each given once.
        const Json list = s->entries("SELECT assess FROM circle_assess WHERE author = ? ORDER BY id DESC", user);
        s->change("DELETE FROM circle_assess WHERE author = ?", {user});
        // Goes with the delete in one apply, so the count and the list empty together. A user
        // without a row gets one holding zeros.
        s->change("INSERT INTO circle_unread(user, comments, praises) VALUES(?, 0, 0) "
                  "ON CONFLICT(user) DO UPDATE SET comments = 0, praises = 0",
                  {user});
        if (!s->commit()) return notKept();
        return envelope(0, list);
    });

    peer.onHandler("GET", "/tqjob/report/reson", [](const HttpExchange&) {
        Json reasons = Json::array();
        const char* texts[] = {"广告或垃圾信息", "色情低俗", "虚假招聘", "违法信息", "其他"};
        // The numbers run from 1 to 5 by position, so putting a new reason in the middle changes
        // what a stored report's number refers to.
        for (int i = 0; i < 5; ++i) reasons.push_back({{"id", i + 1}, {"reason", texts[i]}});
        return envelope(0, Json{{"reasonAry", reasons}});
    });

    peer.onHandler("GET", "/tqjob/report/infocheck", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string reason = request.queryValue("reasonid");
        if (reason.empty()) return envelope(1, nullptr, "请选择举报原因");
        std::lock_guard lock(s->mutex);
        // Tests that the post exists and not whether it is deleted, so a post can still be
        // reported after its author removed it.
        if (!s->find(request.queryValue("stateid"))) return envelope(1, nullptr, "动态不存在");
        // One text with the parts joined by colons: user 7 reporting post 512 for reason 3 is kept
        // as "7:512:3".
        s->change("INSERT INTO circle_reports(report) VALUES(?)",
                  {std::to_string(*uid) + ":" + request.queryValue("stateid") + ":" + reason});
        if (!s->commit()) return notKept();
        return envelope(0, nullptr);
    });

    peer.onHandler("GET", "/morvel/dynamic/phonehis", [s, noUser, notKept](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        auto post = s->find(request.queryValue("stateid"));
        // The caller must name the post's author as well as its number; a mismatch is answered as
        // if the post did not exist.
        if (!post || std::to_string(post->author) != request.queryValue("bossuid")) return envelope(1, nullptr, "动态不存在");
        // Reading the old count, raising it and storing it all happen under the lock, so two calls
        // at once are both counted.
        post->callnum += 1;
        s->change("UPDATE circle_posts SET callnum = ? WHERE stateid = ?", {post->callnum, std::stoll(post->stateid)});
        if (!s->commit()) return notKept();
        return envelope(0, Json{{"stateid", post->stateid}, {"callnum", post->callnum}});
    });

    peer.onHandler("GET", "/tqjob/topic/gettopiclist", [](const HttpExchange&) {
        Json list = Json::array();
        const char* hot[] = {"招聘经验", "餐饮", "北京", "7天速招", "Android", "张江", "年终奖", "员工培训"};
        // A fixed list, the same for everybody and without need of a user: numbers run from "200"
        // to "207" and the counts fall from 40 to 33. The bound 8 must follow the length of hot.
        for (int i = 0; i < 8; ++i)
            list.push_back({{"topicname", hot[i]}, {"topicnid", std::to_string(200 + i)}, {"topicnum", 40 - i}, {"topictype", "1"}});
        return envelope(0, Json{{"topiclist", list}});
    });
}

}  // namespace peer
