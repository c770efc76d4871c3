/*
 * Turns one post dictionary of a list reply into a post record. Text fields go through postTextOf,
 * while numbers, flags and the nested state go through postValueOf and are converted from there. A
 * post that is not an object still gives a record, with its default values, so the caller never
 * gets null.
 */
#include "posting/notes/IMUserNoteModel.h"

#include "base/ValueReading.h"
#include "base/DateAdditions.h"

namespace {

std::string postTextOf(const fd::Value& post, const char* key) {
    auto it = post.find(key);
    // Null, object and array values read as "", like a missing key; other values become their
    // text.
    if (it == post.end() || it->is_null() || it->is_object() || it->is_array()) return "";
    return ValueReading::description(*it);
}

const fd::Value& postValueOf(const fd::Value& post, const char* key) {
    // Static, because a reference to it is returned and must stay valid after the call.
    static const fd::Value none;
    auto it = post.find(key);
    return it == post.end() ? none : *it;
}

}  // namespace

std::shared_ptr<IMUserNoteModel> IMUserNoteModel::fromPostDictionary(const fd::Value& post) {
    auto note = std::make_shared<IMUserNoteModel>();
    if (!post.is_object()) return note;
    // The same "cateId" key fills both the 32-bit and the 64-bit field.
    note->cateID = ValueReading::intValue(postValueOf(post, "cateId"));
    note->cateId = ValueReading::longLongValue(postValueOf(post, "cateId"));
    note->cateName = postTextOf(post, "cateName");
    note->postid = ValueReading::longLongValue(postValueOf(post, "postId"));
    note->postUrl = postTextOf(post, "postUrl");
    note->state = ValueReading::longLongValue(postValueOf(post, "state"));
    if (post.contains("time")) {
        // The reply counts in milliseconds: 86400000 becomes 86400.0 seconds.
        double seconds = ValueReading::doubleValue(postValueOf(post, "time")) / 1000.0;
        note->time = DateAdditions::dateWithMD(seconds);
    }
    note->visCount = ValueReading::longLongValue(postValueOf(post, "visCount"));
    note->title = postTextOf(post, "title");
    note->vipPost = ValueReading::boolValue(postValueOf(post, "vipPost"));
    note->picUrl = postTextOf(post, "picUrl");
    note->allVisitCount = static_cast<uint64_t>(ValueReading::longLongValue(postValueOf(post, "all_visit_count")));
    note->bizstate = IMBusinessAccessDataModel::initWithDictionary(postValueOf(post, "bizstate"));
    return note;
}
