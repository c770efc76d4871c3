/*
 * Requests the user's posts and the actions on them, and turns each JSON reply into a list of
 * items plus a success flag. The calls share one path: getJSON adds the host, succeeded tests
 * respCode, respData picks the payload, and the block gets models, a text or a raw dictionary.
 * Most handlers hold just the block, so a proxy need not outlive its call. IMPostOperate uses the
 * same helpers but answers with a code and a message.
 */
#include "posting/notes/IMNormalNoteListProxy.h"

#include "base/ValueReading.h"
#include "net/location/IMPubPersonalizedProxy.h"
#include "posting/PostingRequest.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "posting/notes/IMUserNoteModel.h"
#include "storage/memory/IMMemMgr.h"

namespace {

// The path is appended to the host as it is, so it has to begin with a slash.
void getJSON(const std::string& path, const fd::Value& parameters, std::function<void(const fd::Value&)> success,
             std::function<void(const HttpError&)> failure) {
    postingGetJSON(ServiceHosts::shared().webApiHost() + path, parameters, std::move(success), std::move(failure));
}

// Only a respCode of 0 is success; a reply that is no object or lacks the code counts as failed.
bool succeeded(const fd::Value& reply) {
    if (!reply.is_object() || !reply.contains("respCode")) return false;
    return ValueReading::intValue(reply.at("respCode")) == 0;
}

// Returns a reference into the reply, valid only as long as the reply is; callers that keep
// something copy it out.
const fd::Value& respData(const fd::Value& reply) {
    // Static, so that the null result can be returned by reference.
    static const fd::Value none;
    if (!reply.is_object()) return none;
    auto it = reply.find("respData");
    return it == reply.end() ? none : *it;
}

// Gives the value as text, with numbers and the like going through description. A missing key, a
// null and a nested object or array all give an empty text, so callers need one test.
std::string textOf(const fd::Value& dictionary, const char* key) {
    if (!dictionary.is_object() || !dictionary.contains(key)) return "";
    const fd::Value& v = dictionary.at(key);
    return v.is_null() || v.is_object() || v.is_array() ? "" : ValueReading::description(v);
}

// The error text of a failed request, as a one-element list; empty when it has none.
IMNoteList errorList(const HttpError& error) {
    std::string text = textOf(error.userInfo, "error_message");
    if (text.empty()) return {};
    return {IMNoteListItem{nullptr, text, nullptr}};
}

IMNoteList oneNote(std::shared_ptr<IMUserNoteModel> note) { return {IMNoteListItem{std::move(note), {}, nullptr}}; }

// The reply of a refresh or delete: its result word and reason.
std::shared_ptr<IMUserNoteModel> resultNote(const fd::Value& reply) {
    // Normalised first because respData may come as an array, a dictionary or a text; a missing
    // field then just leaves its text empty.
    fd::Value data = IMNormalNoteListProxy::convertToDic(respData(reply));
    auto note = std::make_shared<IMUserNoteModel>();
    note->resultStr = textOf(data, "result");
    note->resonStr = textOf(data, "reason");
    return note;
}

std::string postIdText(int64_t postId) { return std::to_string(postId); }

// A count reply: one model with the count read from the normalised respData (0 when absent).
void getCount(const std::string& path, const fd::Value& parameters, const char* key, int64_t IMUserNoteModel::*field,
              IMNormalNoteListProxy::Block block) {
    // The field is a pointer to member, so one function serves different counts: with key "count"
    // and respData [{"count": 5}], the first element is taken and the chosen field becomes 5.
    getJSON(path, parameters,
        [block, key, field](const fd::Value& reply) {
            if (!block) return;
            // A failed reply gives an empty list, so callers must look at ok before reading the
            // first item.
            if (!succeeded(reply)) return block({}, false);
            fd::Value data = IMNormalNoteListProxy::convertToDic(respData(reply));
            auto note = std::make_shared<IMUserNoteModel>();
            if (data.is_object() && data.contains(key)) (*note).*field = ValueReading::longLongValue(data.at(key));
            block(oneNote(note), true);
        },
        [block](const HttpError&) {
            if (block) block({}, false);
        });
}

}  // namespace

// Forwards to the conversion shared with IMPubPersonalizedProxy, so both read payloads by the same
// rules.
fd::Value IMNormalNoteListProxy::convertToDic(const fd::Value& data) { return IMPubPersonalizedProxy::convertToDic(data); }

std::optional<IMNoteList> IMNormalNoteListProxy::readListReply(const fd::Value& reply) {
    if (!succeeded(reply)) return std::nullopt;
    IMNoteList list;
    const fd::Value& posts = respData(reply);
    // A success without an array counts as no posts, not as a failure.
    if (!posts.is_array()) return list;
    for (const auto& post : posts) list.push_back({IMUserNoteModel::fromPostDictionary(post), {}, nullptr});
    return list;
}

// Stores the query in the proxy and then runs it; a later getNormalUserNoteList repeats it with
// the stored values.
void IMNormalNoteListProxy::passUidStateCateIdPageNumPageSizeCallBack(const std::string& uidText,
                                                                      const std::string& stateText,
                                                                      const std::string& cateIdText,
                                                                      const fd::Value& page,
                                                                      const std::string& size, Block block) {
    uid = uidText;
    state = stateText;
    cateId = cateIdText;
    pageNum = page;
    pageSize = size;
    getNormalUserNoteList(std::move(block));
}

void IMNormalNoteListProxy::getNormalUserNoteList(Block block) {
    // The page number is sent as text: 2 becomes "2", and a null page becomes an empty text.
    fd::Value parameters = {{"state", state},
                            {"cateId", cateId},
                            {"pageNum", pageNum.is_null() ? fd::Value("") : fd::Value(ValueReading::description(pageNum))},
                            {"pageSize", pageSize}};
    getJSON("/comm/getpostlist", parameters,
        [block](const fd::Value& reply) {
            auto list = readListReply(reply);
            // Keeps two empty cases apart: no posts is an empty list with ok true, a failure an
            // empty list with ok false. The list screen shows its empty notice only for the first.
            if (block) block(list.value_or(IMNoteList{}), list.has_value());
        },
        [block](const HttpError&) {
            if (block) block({}, false);
        });
}

void IMNormalNoteListProxy::reFreshNoteWithBlock(int64_t postId, Block block) {
    getJSON("/comm/transimit/postrefresh", {{"tid", postIdText(postId)}},
        [block](const fd::Value& reply) {
            if (!block) return;
            if (!succeeded(reply)) return block({}, false);
            // Here ok tells only that respCode was 0; the outcome itself is in the model's
            // resultStr, with the reason in resonStr.
            block(oneNote(resultNote(reply)), true);
        },
        [block](const HttpError& error) {
            // A failed request passes on its error text if it has one, whereas a reply with a bad
            // respCode gives an empty list. Check the list before reading its text.
            if (block) block(errorList(error), false);
        });
}

void IMNormalNoteListProxy::deleteNoteWithBlock(int64_t postId, Block block) {
    getJSON("/comm/transimit/postdelete", {{"tid", postIdText(postId)}},
        [block](const fd::Value& reply) {
            if (!block) return;
            if (!succeeded(reply)) return block({}, false);
            block(oneNote(resultNote(reply)), true);
        },
        [block](const HttpError&) {
            // Unlike a refresh, a failed delete request reports no error text.
            if (block) block({}, false);
        });
}

// A missing address is sent as an empty text, so the request is made in either case.
void IMNormalNoteListProxy::getShortUrlWithUrlCallBack(const std::optional<std::string>& url, Block block) {
    getJSON("/comm/getshorturl", {{"url", url.value_or("")}},
        [block](const fd::Value& reply) {
            if (!block) return;
            const fd::Value& data = respData(reply);
            // A dictionary without a text "shorturl" is a failure, not a missing element.
            if (!succeeded(reply) || !data.is_object() || !data.contains("shorturl") || !data.at("shorturl").is_string())
                return block({}, false);
            // The short address travels in the item's text and its note stays null, so a caller
            // reads text here.
            block({IMNoteListItem{nullptr, data.at("shorturl").get<std::string>(), nullptr}}, true);
        },
        [block](const HttpError&) {
            if (block) block({}, false);
        });
}

void IMNormalNoteListProxy::obtainYesterdayVisitCountWithUidStartTimeBlock(const std::string&, int64_t startTime,
                                                                           Block block) {
    fd::Value parameters = {{"starttime", std::to_string(startTime)}, {"endtime", std::to_string(startTime + 5000)}};
    // The count comes back in yesterdayVisitCount of the single model.
    getCount("/misc/allpostvisitcount", parameters, "count", &IMUserNoteModel::yesterdayVisitCount, std::move(block));
}

void IMNormalNoteListProxy::obtainNewMsgCountWithUidBlock(const std::string&, Block block) {
    // The request needs no parameters of its own, hence an empty object rather than a null.
    getCount("/comm/getInfoCount", fd::Value::object(), "infoCount", &IMUserNoteModel::newMsgCount, std::move(block));
}

void IMNormalNoteListProxy::obtainFreshTimesForFreeWithInfoIdCallBack(int64_t postId, Block block) {
    fd::Value parameters = {{"rs", "7"},
                            {"uid", std::to_string(IMMemMgr::sharedInstance().uid_64())},
                            {"tid", postIdText(postId)}};
    getJSON("/comm/transimit/refreshprice", parameters,
        [block](const fd::Value& reply) {
            if (!block) return;
            // Read before the success test because both outcomes use it: as the price data on
            // success, as a possible message on failure.
            const fd::Value& data = respData(reply);
            // Passed on as received, without convertToDic, so the caller must check its shape.
            if (succeeded(reply)) return block({IMNoteListItem{nullptr, {}, data}}, true);
            // A text in a failed reply is handed over with ok false, in the same place as a
            // request's error text.
            if (data.is_string()) return block({IMNoteListItem{nullptr, data.get<std::string>(), nullptr}}, false);
            block({}, false);
        },
        [block](const HttpError& error) {
            if (block) block(errorList(error), false);
        });
}

// The code tells the outcome: -1 for a missing or empty id, -2 for a failed request or reply,
// otherwise the server's own code. The message may be empty.
void IMPostOperate::judgePostRefreshStateWithCallBack(const std::optional<std::string>& postId, Block block) {
    if (!postId || postId->empty()) {
        // Answered at once, before this method returns and without a request, so a caller must be
        // ready for the block by then.
        if (block) block(-1, "无效帖子id");
        return;
    }
    getJSON("/business/freerefreshcountandcash", {{"source", "11"}, {"infoid", *postId}},
        [block](const fd::Value& reply) {
            if (!block) return;
            // The message is read from the reply itself, beside respCode, not from respData.
            if (!succeeded(reply)) return block(-2, textOf(reply, "errMsg"));
            const fd::Value& data = respData(reply);
            // A success without its dictionary is told as a failure, so no caller waits for ever.
            if (!data.is_object()) return block(-2, fd::Bundle::main().localizedString("Net err, please retry"));
            // A dictionary without a code counts as 0: {"msg": "x"} answers 0 and "x".
            block(data.contains("code") ? ValueReading::longLongValue(data.at("code")) : 0, textOf(data, "msg"));
        },
        [block](const HttpError&) {
            if (block) block(-2, fd::Bundle::main().localizedString("Net err, please retry"));
        });
}
