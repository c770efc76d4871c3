/*
 * Builds chat message rows, giving each a creation-time id, and converts their keyed fields to and
 * from fd::Value. The default constructor takes the clock once for both id and timestamp; decoding
 * starts from an Empty row, so it uses up no id.
 */
#include "storage/tables/chat/IMDBMsgLogObject.h"

#include "foundation/Clock.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Rows made within one millisecond (a text and the tip it triggers, two footprints) would
// share an id and overwrite each other; the later ones take the next free numbers.
int64_t uniqueMillis(int64_t millis) {
    static std::mutex mutex;
    static int64_t lastRaw = -1, lastIssued = -1;
    std::lock_guard lock(mutex);
    // With 1000 passed three times the ids are 1000, 1001 and 1002; a following 1001 is past
    // lastRaw but not past lastIssued, so it gets 1003.
    int64_t issued = millis == lastRaw || (millis > lastRaw && millis <= lastIssued) ? lastIssued + 1 : millis;
    lastRaw = millis;
    lastIssued = issued;
    return issued;
}

}  // namespace

IMDBMsgLogObject::IMDBMsgLogObject() : postid(std::string()) {
    const auto millis = static_cast<int64_t>(fd::clock().now() * 1000.0);
    msgid = std::to_string(uniqueMillis(millis));
    msg_timestamp = static_cast<int32_t>(millis / 1000);
}

int64_t IMDBMsgLogObject::uid_64() const {
    if (!uid || uid->empty()) return 0;
    return std::strtoll(uid->c_str(), nullptr, 10);
}

fd::Value IMDBMsgLogObject::encodeWithCoder() const {
    fd::Value v = fd::Value::object();
    auto put = [&](const char* key, const OptString& s) {
        // An unset string leaves its key out, which initWithCoder turns back into an unset string.
        if (s) v[key] = *s;
    };
    put("uid", uid);
    put("msgid", msgid);
    put("content", content);
    v["isrecrived"] = isrecrived;
    v["send_status"] = send_status;
    v["isreaded"] = isreaded;
    return v;
}

IMDBMsgLogObject IMDBMsgLogObject::initWithCoder(const fd::Value& coder) {
    IMDBMsgLogObject row{Empty{}};
    if (!coder.is_object()) return row;
    auto text = [&](const char* key) -> OptString {
        auto it = coder.find(key);
        // A value that is not a string counts as missing.
        if (it != coder.end() && it->is_string()) return it->get<std::string>();
        return std::nullopt;
    };
    row.uid = text("uid");
    row.msgid = text("msgid");
    row.content = text("content");
    row.isrecrived = coder.value("isrecrived", false);
    row.send_status = coder.value("send_status", int64_t{0});
    row.isreaded = coder.value("isreaded", false);
    return row;
}
