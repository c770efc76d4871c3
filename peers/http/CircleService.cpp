/*
 * Runs a small social feed: posts with praises, comments and call counts, plus a per-author inbox
 * of what others did to their posts. The constructor fills it with sample posts, and the handlers
 * read and change one shared state under one mutex. Handlers that change it declare a guard after
 * the lock, which writes the whole circle to the store as they end. Sort ids come from a clock
 * forced to keep rising, and the feed pages by them. Deleted posts are only flagged, so ids held
 * elsewhere can still be looked up. Picture routes serve only names the feed itself knows.
 */
#include "peers/http/CircleService.h"

#include "foundation/Base64.h"
#include "peers/http/PeerStore.h"
#include "peers/http/ServiceReplies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// Tells a field that was sent, even with an empty value, from one left out; the praise handler
// needs that difference.
bool hasQueryField(const HttpExchange& request, const std::string& key) {
    for (const auto& pair : request.queryPairs())
        if (pair.first == key) return true;
    return false;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty pieces are dropped: "a,,b," gives "a" and "b", and empty text gives an empty list. The
    // bound includes the end so that the last piece, which has no comma after it, is taken.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

std::string joinCommas(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

// The constructor picks from these three arrays with fixed remainders, % 3 for places and % 5 for
// companies and topics, so shortening one means changing its remainder as well.
const char* const kPlaces[] = {"北京市朝阳区建国路88号", "北京市海淀区中关村大街1号", "北京市东城区王府井大街138号"};
const char* const kCompanies[] = {"京味餐饮有限公司", "速达物流", "安居家政服务", "顺心超市", "明亮保洁"};
const char* const kTopics[] = {"招聘经验", "餐饮", "北京", "7天速招", "Android"};

}  // namespace

// Everything the handlers share. Methods here take no lock themselves: callers hold the mutex,
// except in the constructor, where nobody else has the state yet.
struct CircleService::State {
    struct Post {
        std::string stateid;
        uint64_t author = 0;
        std::string name, comyname, comyphone, comyadress, latitude, longitude, image;
        int64_t sortid = 0;
        std::string content;
        std::vector<std::string> pictures, topics;
        // Kept in the JSON form the replies use, so toJson copies them as they are and the counts
        // are their sizes.
        Json praise = Json::array(), comment = Json::array();
        int64_t callnum = 0;
        // Deleting sets this and leaves the post in the vector; each reader decides whether to
        // skip it.
        bool deleted = false;
    };
    // One thing another user did to an author's post. Type "0" is a praise, "1" a comment.
    struct Assess {
        std::string name, type, comment, image, stateid, headimage;
        int64_t sortid = 0;
    };

    mutable std::mutex mutex;
    Options options;
    std::function<int64_t()> now;
    std::vector<Post> posts;  // in publication order
    std::map<uint64_t, std::vector<Assess>> assess;  // per author, oldest first, not yet fetched
    std::map<uint64_t, std::pair<int, int>> unread;  // comments, praises
    std::vector<std::string> reports;
    // Source of post ids, counted up by one per post. It is saved with the circle so that a
    // restart does not hand out an id already in use.
    int nextId = 500;
    // The highest sort id given out so far, saved as well so that ids keep rising across restarts.
    int64_t lastStamp = 0;
    std::shared_ptr<PeerStore> store;

    static Json toRecord(const Post& p) {
        return Json{{"stateid", p.stateid}, {"author", p.author}, {"name", p.name}, {"comyname", p.comyname},
                    {"comyphone", p.comyphone}, {"comyadress", p.comyadress}, {"latitude", p.latitude},
                    {"longitude", p.longitude}, {"image", p.image}, {"sortid", p.sortid}, {"content", p.content},
                    {"pictures", p.pictures}, {"topics", p.topics}, {"praise", p.praise}, {"comment", p.comment},
                    {"callnum", p.callnum}, {"deleted", p.deleted}};
    }
    // A missing field takes its default, so a record with fewer fields still loads. A field of the
    // wrong type throws, which take catches.
    static Post fromRecord(const Json& r) {
        Post p;
        p.stateid = r.value("stateid", "");
        p.author = r.value("author", uint64_t(0));
        // Pairs each plain text field with its key so that one loop fills them all; a new text
        // field needs an entry here and one in toRecord.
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
        return p;
    }
    // The whole circle as the store keeps it.
    std::string record() const {
        // Deleted posts are included, as are both counters. JSON object keys must be text, so user
        // ids become decimal strings here and are parsed back in take.
        Json all{{"nextId", nextId}, {"lastStamp", lastStamp}, {"posts", Json::array()}, {"assess", Json::object()},
                 {"unread", Json::object()}, {"reports", reports}};
        for (const auto& post : posts) all["posts"].push_back(toRecord(post));
        for (const auto& [author, entries] : assess)
            for (const auto& a : entries)
                all["assess"][std::to_string(author)].push_back(
                    Json{{"name", a.name}, {"type", a.type}, {"comment", a.comment}, {"image", a.image},
                         {"stateid", a.stateid}, {"headimage", a.headimage}, {"sortid", a.sortid}});
        for (const auto& [user, counts] : unread)
            all["unread"][std::to_string(user)] = Json::array({counts.first, counts.second});
        // Saved from a destructor: bytes that are not UTF-8 are replaced rather than thrown on.
        return all.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // What the store kept; false (and nothing changed) when it is not a circle.
    bool take(const std::string& text) {
        // Parsing without exceptions: malformed text gives a value that is not an object and is
        // refused by the next test.
        const Json all = Json::parse(text, nullptr, false);
        if (!all.is_object() || !all.contains("posts") || !all["posts"].is_array()) return false;
        try {
            // Posts, inbox entries and unread counts are built aside first, so a bad value among
            // them throws before the running circle is touched.
            std::vector<Post> keptPosts;
            for (const auto& r : all["posts"]) keptPosts.push_back(fromRecord(r));
            // Held in named variables because items() only refers to its object; called on the
            // temporary that value() returns, it would dangle during the loop.
            const Json assessKept = all.value("assess", Json::object()), unreadKept = all.value("unread", Json::object());
            std::map<uint64_t, std::vector<Assess>> keptAssess;
            for (const auto& [author, entries] : assessKept.items())
                for (const auto& a : entries)
                    keptAssess[std::strtoull(author.c_str(), nullptr, 10)].push_back(
                        Assess{a.value("name", ""), a.value("type", ""), a.value("comment", ""), a.value("image", ""),
                               a.value("stateid", ""), a.value("headimage", ""), a.value("sortid", int64_t(0))});
            std::map<uint64_t, std::pair<int, int>> keptUnread;
            for (const auto& [user, counts] : unreadKept.items())
                keptUnread[std::strtoull(user.c_str(), nullptr, 10)] = {counts.at(0).get<int>(), counts.at(1).get<int>()};
            posts = std::move(keptPosts);
            assess = std::move(keptAssess);
            unread = std::move(keptUnread);
            reports = all.value("reports", std::vector<std::string>());
            // A record without a counter leaves the present one as it is.
            nextId = all.value("nextId", nextId);
            lastStamp = all.value("lastStamp", lastStamp);
        } catch (const Json::exception&) {
            return false;
        }
        return true;
    }
    // Declared after the lock of a handler that changes the circle: saves it as the handler ends.
    struct SavedAfter {
        const State& state;
        // Locals are destroyed in reverse order, so this runs while the handler's lock is still
        // held and record() sees a steady state. It also runs when a handler returns early with a
        // refusal, writing the unchanged circle again.
        ~SavedAfter() {
            if (state.store) state.store->write("circle", "all", state.record());
        }
    };

    int64_t stamp() {
        int64_t t = now();
        // Two calls in the same millisecond, 1000, give 1000 and 1001; a clock that steps back
        // continues from the last id in the same way. The feed compares ids strictly with its
        // cursor, so a post sharing its id with the cursor would be left out of both directions.
        if (t <= lastStamp) t = lastStamp + 1;  // unique sort ids
        lastStamp = t;
        return t;
    }

    // Asks the option first and falls back to a made-up name: user 12007 becomes "圈友7". Handlers
    // call this with the mutex held, so the callback must not call back into this service.
    std::string nameOf(uint64_t uid) const {
        std::string name = options.userNameOf ? options.userNameOf(uid) : std::string();
        return name.empty() ? "圈友" + std::to_string(uid % 1000) : name;
    }
    std::string companyOf(uint64_t uid) const {
        std::string company = options.companyNameOf ? options.companyNameOf(uid) : std::string();
        return company.empty() ? "我的公司" : company;
    }
    // The remainder gives pictures 0 to 6, the same range the avatar pattern in installPictures
    // accepts; change both together. Without a picture base there is no avatar.
    std::string avatarOf(uint64_t uid) const {
        return options.pictureBase.empty() ? "" : options.pictureBase + "/circle/avatar/" + std::to_string(uid % 7) + ".png";
    }

    // Finds deleted posts too, so callers that must not touch them test the flag. The pointer is
    // good until a post is added, which may move the vector's contents.
    Post* find(const std::string& stateid) {
        for (auto& post : posts)
            if (post.stateid == stateid) return &post;
        return nullptr;
    }

    // Builds a post as the given viewer sees it: "ismine" depends on who asks, while the rest is
    // the same for everyone. "distance" is a fixed text, not worked out from the coordinates.
    Json toJson(const Post& p, uint64_t viewer) const {
        Json dict{{"stateid", p.stateid},
                  {"name", p.name},
                  {"userid", std::to_string(p.author)},
                  {"sortid", p.sortid},
                  {"distance", "1.2km"},
                  {"ismine", p.author == viewer ? "1" : "0"},
                  {"isexist", true},
                  {"type", 1}};
        // Having topics switches the encoding: the content then goes out as Base64, otherwise as
        // plain text. A reader tells the two apart by whether "topic" is there.
        if (!p.topics.empty()) {
            dict["content"] = fd::base64Encode(p.content);
            Json topics = Json::array();
            // Topic ids follow the position in this post, 100 for the first and 101 for the
            // second, so the same topic can carry different ids in different posts.
            for (size_t i = 0; i < p.topics.size(); ++i)
                topics.push_back({{"topicname", p.topics[i]}, {"topicnid", std::to_string(100 + i)}, {"topicnum", 12}});
            dict["topic"] = topics;
        } else {
            dict["content"] = p.content;
        }
        dict["pic"] = joinCommas(p.pictures);
        // The praise and comment counts go out as text, while "callnum" below stays a number.
        dict["pnum"] = std::to_string(p.praise.size());
        dict["cnum"] = std::to_string(p.comment.size());
        dict["praise"] = p.praise;
        dict["comment"] = p.comment;
        dict["callnum"] = p.callnum;
        dict["comyadress"] = p.comyadress;
        dict["comyname"] = p.comyname;
        dict["comyphone"] = p.comyphone;
        dict["image"] = p.image;
        // These two reply keys are spelled differently from the "latitude" and "longitude" of the
        // stored record.
        dict["laititude"] = p.latitude;
        dict["longtitude"] = p.longitude;
        return dict;
    }

    void addAssess(const Post& post, uint64_t actor, const std::string& type, const std::string& text) {
        // Authors are not told of their own praises and comments, and their unread counts stay as
        // they were.
        if (actor == post.author) return;
        // The entry copies the post's first picture and its id, so it stays readable after the
        // post is deleted. Taking its sort id moves the shared clock on by at least one.
        Assess entry{nameOf(actor), type, text, post.pictures.empty() ? "" : post.pictures.front(), post.stateid,
                     avatarOf(actor), stamp()};
        assess[post.author].push_back(entry);
        // The pair is comments first, praises second, so type "0" raises the second number.
        auto& counts = unread[post.author];
        (type == "0" ? counts.second : counts.first) += 1;
    }
};

CircleService::CircleService() : CircleService(Options{}) {}

CircleService::CircleService(Options options) : state_(std::make_shared<State>()) {
    state_->options = options;
    state_->now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // A sort id of 0 in the options means "now"; a fixed one makes the sample posts' sort ids the
    // same on every start.
    const int64_t newest = options.newestSortId ? options.newestSortId : state_->now();
    // Oldest first, an hour apart.
    for (int i = options.otherPosts - 1; i >= 0; --i) {
        // The index counts down while the post numbers count up. With three posts, i = 2 is number
        // 1 and two hours older than the newest, and i = 0 is number 3 with the newest sort id
        // itself.
        State::Post post;
        post.stateid = std::to_string(state_->nextId++);
        post.author = kFirstOtherAuthor + static_cast<uint64_t>(i % 5);
        post.name = state_->nameOf(post.author);
        post.comyname = kCompanies[i % 5];
        // Adding the index to 1000000 keeps the number at eight digits: "010-61000002" for i = 2.
        post.comyphone = "010-6" + std::to_string(1000000 + i);
        post.image = state_->avatarOf(post.author);
        post.sortid = newest - static_cast<int64_t>(i) * 3600000;
        post.content = "第" + std::to_string(options.otherPosts - i) + "条动态：本店招聘服务员两名，包吃住，欢迎联系。";
        // Gives posts 0 to 3 pictures in turn, so the feed shows each layout. installPictures
        // serves exactly these names and their tiny forms.
        for (int k = 0; k < i % 4; ++k)
            post.pictures.push_back("circle/big/" + std::to_string(i) + "_" + std::to_string(k) + ".png");
        // Every third post has a topic and every sixth has two, so both content encodings of
        // toJson occur among the samples.
        if (i % 3 == 0) {
            post.topics.push_back(kTopics[i % 5]);
            if (i % 2 == 0) post.topics.push_back(kTopics[(i + 1) % 5]);
        }
        if (i % 2 == 0) {
            post.comyadress = kPlaces[i % 3];
            post.latitude = "39.9" + std::to_string(i % 10);
            post.longitude = "116.4" + std::to_string(i % 10);
        }
        for (int k = 0; k < i % 3; ++k) {
            // k is 0 or 1 here, so the praiser is one or two places past the author among the five
            // and is never the author.
            const uint64_t who = kFirstOtherAuthor + static_cast<uint64_t>((i + k + 1) % 5);
            // Praised some minutes after it was posted.
            post.praise.push_back({{"subname", state_->nameOf(who)},
                                   {"subuid", std::to_string(who)},
                                   {"ts", post.sortid + (k + 1) * 600000}});
        }
        if (i % 4 == 1)
            post.comment.push_back({{"subuid", std::to_string(kFirstOtherAuthor)},
                                    {"subname", state_->nameOf(kFirstOtherAuthor)},
                                    {"subcomment", "生意兴隆"},
                                    {"replayuid", "0"},
                                    {"replayname", ""}});
        state_->posts.push_back(std::move(post));
    }
    // Set before the owners' entries are made, so their stamps come after every sample post even
    // when the chosen newest id lies ahead of the clock.
    state_->lastStamp = newest;
    // An owner who is none of the made-up authors starts with three inbox entries, oldest first: a
    // comment on the deleted post, then a praise and a comment on the live one. Unread counts then
    // stand at two comments and one praise.
    for (uint64_t owner : options.owners) {
        // An older post of the owner, commented on and then deleted: its entry leads to a deleted post.
        State::Post gone;
        gone.stateid = std::to_string(state_->nextId++);
        gone.author = owner;
        gone.name = state_->nameOf(owner);
        gone.comyname = state_->companyOf(owner);
        // Ninety minutes before the newest post.
        gone.sortid = newest - 5400000;
        gone.content = "本店转让，有意者电联。";
        const uint64_t asker = kFirstOtherAuthor + 3;
        state_->addAssess(gone, asker, "1", "转让费多少？");
        gone.deleted = true;
        state_->posts.push_back(gone);

        State::Post post;
        post.stateid = std::to_string(state_->nextId++);
        post.author = owner;
        post.name = state_->nameOf(owner);
        post.comyname = state_->companyOf(owner);
        post.image = state_->avatarOf(owner);
        // Between the two newest posts of others, so the feed opens on another's post.
        post.sortid = newest - 1800000;
        post.content = "本店招聘厨师一名，待遇从优。";
        post.pictures = {"circle/big/own_0.png"};
        post.comyadress = kPlaces[1];
        post.latitude = "39.98";
        post.longitude = "116.31";
        state_->posts.push_back(post);
        // Taken after the push, since the vector may move its contents when it grows. It is used
        // only until the next post is added.
        State::Post& mine = state_->posts.back();
        const uint64_t praiser = kFirstOtherAuthor + 1, writer = kFirstOtherAuthor + 2;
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
    }
}

CircleService::~CircleService() = default;

// From here on changes are saved to the store; a null store stops the saving and leaves the circle
// in memory as it is.
void CircleService::keepIn(std::shared_ptr<PeerStore> store) {
    std::lock_guard lock(state_->mutex);
    state_->store = std::move(store);
    if (!state_->store) return;
    // The circle of an earlier start; the first keeps the one made here.
    const auto kept = state_->store->read("circle", "all");
    // A circle that loads replaces the sample posts together with their id counters. When there is
    // none, or it cannot be read, the present circle is written in its place.
    if (!kept || !state_->take(*kept)) state_->store->write("circle", "all", state_->record());
}

// Affects only stamps taken from now on. A clock behind the last id does not bring ids back; they
// go on by one until it catches up.
void CircleService::setClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(state_->mutex);
    state_->now = std::move(nowMs);
}

// Publishes as the first made-up author. The fresh stamp makes it the newest post in the feed, and
// the returned id works with every route that takes a "stateid".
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
    state_->posts.push_back(post);
    return post.stateid;
}

size_t CircleService::postCount() const {
    std::lock_guard lock(state_->mutex);
    // Deleted posts are still in the vector, so its size would count too many.
    return static_cast<size_t>(std::count_if(state_->posts.begin(), state_->posts.end(),
                                             [](const State::Post& p) { return !p.deleted; }));
}

std::vector<std::string> CircleService::reports() const {
    std::lock_guard lock(state_->mutex);
    return state_->reports;
}

namespace {

// A picture's name in one of the circle's folders: "/circle/<folder>/<name>.<png|jpg>", the
// name of letters, digits, "_" and "-" (the made-up posts' pictures, their thumbnails, the
// avatars and the card). What the app uploads is the picture store's.
bool isCirclePicture(const std::string& path) {
    // The name part allows neither dots nor slashes, so a path cannot climb out of its folder.
    // Compiled once, on first use.
    static const std::regex shape(R"(/circle/(big|tiny|avatar|card)/[A-Za-z0-9_-]+\.(png|jpg))");
    return path == "/circle/banner.png" || std::regex_match(path, shape);
}

}  // namespace

// Lets the picture hosts answer for the feed's own images, with "png" producing the bytes for a
// path. Every other path is left unanswered by this rule.
void CircleService::installPictures(const HostPeers& hosts,
                                    std::function<std::string(const std::string& path)> png) const {
    // Pictures this service named: the posts' (big and their tiny size), the avatars and the card's
    // two (and the thumbnails the app names after them).
    auto made = [s = state_](const std::string& path) {
        // Avatars 0 to 6 are those avatarOf names; the card's pictures are the ones the feed's
        // "opdata" links to.
        static const std::regex avatarOrCard(R"(/circle/(avatar/([0-6]|card)|card/[12](_thumb)?)\.png)");
        if (path == "/circle/banner.png" || std::regex_match(path, avatarOrCard)) return true;
        static const std::string tiny = "/circle/tiny/";
        // Both sizes are looked up under the big name: "/circle/tiny/3_0.png" and
        // "/circle/big/3_0.png" each become "circle/big/3_0.png".
        const std::string big = path.rfind(tiny, 0) == 0 ? "circle/big/" + path.substr(tiny.size()) : path.substr(1);
        // Needed because requests that publish may grow the vector during this walk.
        std::lock_guard lock(s->mutex);
        for (const auto& post : s->posts)
            for (const auto& picture : post.pictures)
                if (picture == big || picture == "/" + big) return true;
        return false;
    };
    // The picture servers are addresses the feed's data names, so a name per route cannot do.
    std::vector<HttpPeer*> done;
    // Several keys may lead to the same peer, so each peer is remembered and gets the rule once. A
    // key without a peer is skipped.
    for (const char* key : {"web_api", "circle_thumb", "circle_full", "circle_picture"}) {
        HttpPeer* peer = hosts.peerOf(key);
        if (!peer || std::find(done.begin(), done.end(), peer) != done.end()) continue;
        done.push_back(peer);
        hosts.onShape(key, [png, made](const HttpExchange& request) -> std::optional<HttpReply> {
            // The cheap tests come first; the search through the posts, which takes the lock, runs
            // only for a well-formed picture path.
            if (request.method != "GET" || !isCirclePicture(request.path) || !made(request.path)) return std::nullopt;
            HttpReply reply;
            reply.body = png(request.path);
            reply.contentType = "image/png";
            return reply;
        });
    }
}

// Each handler that acts for a user follows the same order: ticket, plain input checks, lock, save
// guard if it changes the circle, then the work. The guard must come after the lock, or it would
// save once the lock is already released.
void CircleService::install(HttpPeer& peer) {
    auto s = state_;
    const auto noUser = [] { return envelope(1, nullptr, "请先登录"); };

    peer.onHandler("GET", "/tqjob/dynamic/getcircleentry", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const State::Post* latest = nullptr;
        // Scans for the highest sort id because the vector's order need not match it: an owner's
        // sample post is added last but dated half an hour before the newest.
        for (const auto& post : s->posts)
            if (!post.deleted && (!latest || post.sortid > latest->sortid)) latest = &post;
        // Only shown here, not reset; the counts go back to zero when the inbox is fetched.
        const auto counts = s->unread[*uid];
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
        // With no live post left, "brief", "name" and "time" are missing from the reply.
        if (latest) {
            summary["brief"] = latest->content;
            summary["name"] = latest->name;
            summary["time"] = std::to_string(latest->sortid);
        }
        return envelope(0, summary);
    });

    peer.onHandler("GET", "/tqjob/dynamic/publishstates", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string content = request.queryValue("content");
        const auto pictures = splitCommas(request.queryValue("images"));
        // Pictures alone are enough for a post. Since empty pieces are dropped, an "images" of
        // just commas counts as none. Refusing before the guard exists also means nothing is
        // saved.
        if (content.empty() && pictures.empty()) return envelope(1, nullptr, "动态内容不能为空");
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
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
        // A place needs both coordinates; with only one, the post is published without any. The
        // address is a fixed sample, whatever the coordinates are.
        if (!longitude.empty() && !latitude.empty()) {
            post.longitude = longitude;
            post.latitude = latitude;
            post.comyadress = kPlaces[0];
        }
        // Copied rather than moved, since the reply below still reads the post.
        s->posts.push_back(post);
        return envelope(0, Json{{"stateid", post.stateid}, {"sortid", post.sortid}});
    });

    peer.onHandler("GET", "/tqjob/dynamic/getcirclelist", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        // A missing cursor becomes 0, which lists everything in the newer direction and nothing in
        // the older one.
        const int64_t cursor = std::atoll(request.queryValue("sortid").c_str());
        const bool mine = request.queryValue("type") == "1";
        const bool older = request.queryValue("mode") == "2";
        // Missing, zero or negative sizes become 1.
        const size_t size = static_cast<size_t>(std::max(1, std::atoi(request.queryValue("size").c_str())));
        std::lock_guard lock(s->mutex);
        std::vector<const State::Post*> matching;
        for (const auto& post : s->posts) {
            if (post.deleted || (mine && post.author != *uid)) continue;
            // The post at the cursor itself is left out both ways. With ids 300, 200 and 100 and
            // cursor 200, mode 2 gives 100 and any other mode gives 300.
            if (older ? post.sortid < cursor : post.sortid > cursor) matching.push_back(&post);
        }
        std::sort(matching.begin(), matching.end(), [](auto* a, auto* b) { return a->sortid > b->sortid; });
        Json data = Json::array();
        // Takes the newest matches, not those nearest the cursor: with cursor 100, size 2 and ids
        // 200, 300 and 400, it returns 400 and 300.
        for (size_t i = 0; i < matching.size() && i < size; ++i) data.push_back(s->toJson(*matching[i], *uid));
        const auto counts = s->unread[*uid];
        Json result{{"data", data},
                    {"praisenum", std::to_string(counts.second)},
                    {"commentnum", std::to_string(counts.first)}};
        // The helper's card comes only with a load of newer posts that asks for more than one.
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
        State::Post* post = s->find(stateid);
        // A missing or deleted post is a successful reply with "isexist" false, not an error as in
        // the changing routes, so an inbox entry can lead to a deleted post.
        if (!post || post->deleted) return envelope(0, Json{{"stateid", stateid}, {"isexist", false}});
        return envelope(0, s->toJson(*post, *uid));
    });

    peer.onHandler("GET", "/tqjob/dynamic/deletestates", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
        State::Post* post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "动态不存在");
        if (post->author != *uid) return envelope(1, nullptr, "只能删除自己的动态");
        // Flagged rather than erased, so inbox entries and reports that hold its id still find
        // something.
        post->deleted = true;
        return envelope(0, Json{{"stateid", post->stateid}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/praiseoperation", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
        State::Post* post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "本条动态已被删除");
        const std::string me = std::to_string(*uid);
        // At most one praise per user is kept, found by the user id as text.
        auto mine = std::find_if(post->praise.begin(), post->praise.end(),
                                 [&](const Json& entry) { return entry.value("subuid", "") == me; });
        // Without "ispraise" a praise is turned over.
        const bool praise = hasQueryField(request, "ispraise") ? request.queryValue("ispraise") == "1" : mine == post->praise.end();
        // Taken before the change, so the praise is dated just ahead of the inbox entry it causes,
        // and the reply can show the same time.
        const int64_t ts = s->stamp();
        // Praising twice or withdrawing a praise that is not there changes neither the list nor
        // the inbox; the reply still gives the wished state and the true count.
        if (praise && mine == post->praise.end()) {
            post->praise.push_back(
                {{"subname", s->nameOf(*uid)}, {"subuid", me}, {"headimage", s->avatarOf(*uid)}, {"ts", ts}});
            s->addAssess(*post, *uid, "0", "");
        } else if (!praise && mine != post->praise.end()) {
            // The author's inbox entry and unread count stay, so praising again after this adds a
            // second entry.
            post->praise.erase(mine);
        }
        return envelope(0, Json{{"identity", s->nameOf(*uid)},
                                {"ispraise", praise ? 1 : 0},
                                {"count", post->praise.size()},
                                {"headimage", s->avatarOf(*uid)},
                                {"ts", ts}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/insertComment", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string content = request.queryValue("content");
        if (content.empty()) return envelope(1, nullptr, "评论内容不能为空");
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
        State::Post* post = s->find(request.queryValue("stateid"));
        if (!post || post->deleted) return envelope(1, nullptr, "本条动态已被删除");
        const std::string replyUid = request.queryValue("replyuid");
        std::string replyName;
        // An empty or "0" reply id marks a comment on the post itself. Otherwise the name is
        // looked up from the id alone, without checking that this user has commented here.
        if (!replyUid.empty() && replyUid != "0") replyName = s->nameOf(std::strtoull(replyUid.c_str(), nullptr, 10));
        post->comment.push_back({{"subuid", std::to_string(*uid)},
                                 {"subname", s->nameOf(*uid)},
                                 {"subimage", s->avatarOf(*uid)},
                                 {"subcomment", content},
                                 {"replayuid", replyUid.empty() ? "0" : replyUid},
                                 {"replayname", replyName},
                                 {"comtime", s->stamp()}});
        // Only the post's author gets an entry; the user being replied to does not.
        s->addAssess(*post, *uid, "1", content);
        return envelope(0, Json{{"stateid", post->stateid}});
    });

    peer.onHandler("GET", "/tqjob/addcomment/getmyassesslist", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        // A read that needs saving, because fetching the inbox empties it; otherwise a restart
        // would bring the same entries back.
        const State::SavedAfter saved{*s};
        Json list = Json::array();
        auto& entries = s->assess[*uid];
        // Entries are kept oldest first and answered newest first.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            list.push_back({{"name", it->name},
                            {"sortid", it->sortid},
                            {"type", it->type},
                            {"comment", it->comment},
                            {"image", it->image},
                            {"stateid", it->stateid},
                            {"headimage", it->headimage}});
        // Must follow the loop above, which copies the entries into the reply. A second fetch with
        // nothing new in between gives an empty list.
        entries.clear();
        s->unread[*uid] = {0, 0};
        return envelope(0, list);
    });

    // A fixed list that needs no ticket. The ids run from 1 to 5 in the order of the texts.
    peer.onHandler("GET", "/tqjob/report/reson", [](const HttpExchange&) {
        Json reasons = Json::array();
        const char* texts[] = {"广告或垃圾信息", "色情低俗", "虚假招聘", "违法信息", "其他"};
        for (int i = 0; i < 5; ++i) reasons.push_back({{"id", i + 1}, {"reason", texts[i]}});
        return envelope(0, Json{{"reasonAry", reasons}});
    });

    peer.onHandler("GET", "/tqjob/report/infocheck", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        const std::string reason = request.queryValue("reasonid");
        if (reason.empty()) return envelope(1, nullptr, "请选择举报原因");
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
        if (!s->find(request.queryValue("stateid"))) return envelope(1, nullptr, "动态不存在");
        // Kept as "user:post:reason", for example "42:503:1", which is the form reports() returns.
        // The reason id is stored as sent, without a check against the list above.
        s->reports.push_back(std::to_string(*uid) + ":" + request.queryValue("stateid") + ":" + reason);
        return envelope(0, nullptr);
    });

    peer.onHandler("GET", "/morvel/dynamic/phonehis", [s, noUser](const HttpExchange& request) {
        auto uid = request.ticketUser();
        if (!uid) return noUser();
        std::lock_guard lock(s->mutex);
        const State::SavedAfter saved{*s};
        State::Post* post = s->find(request.queryValue("stateid"));
        // The caller must name the post's author correctly in "bossuid", compared as decimal text;
        // a mismatch is answered just like an unknown post.
        if (!post || std::to_string(post->author) != request.queryValue("bossuid")) return envelope(1, nullptr, "动态不存在");
        post->callnum += 1;
        return envelope(0, Json{{"stateid", post->stateid}, {"callnum", post->callnum}});
    });

    peer.onHandler("GET", "/tqjob/topic/gettopiclist", [](const HttpExchange&) {
        Json list = Json::array();
        const char* hot[] = {"招聘经验", "餐饮", "北京", "7天速招", "Android", "张江", "年终奖", "员工培训"};
        // Ids run from 200 to 207 and the counts fall from 40 to 33, so the list is already in
        // order of popularity.
        for (int i = 0; i < 8; ++i)
            list.push_back({{"topicname", hot[i]}, {"topicnid", std::to_string(200 + i)}, {"topicnum", 40 - i}, {"topictype", "1"}});
        return envelope(0, Json{{"topiclist", list}});
    });
}

}  // namespace peer
