#include "posting/notes/IMUserNoteModel.h"

#include "base/ValueReading.h"
#include "base/DateAdditions.h"

namespace {

std::string textOf(const fd::Value& post, const char* key) {
    auto it = post.find(key);
    if (it == post.end() || it->is_null() || it->is_object() || it->is_array()) return "";
    return ValueReading::description(*it);
}

const fd::Value& valueOf(const fd::Value& post, const char* key) {
    static const fd::Value none;
    auto it = post.find(key);
    return it == post.end() ? none : *it;
}

}  // namespace

std::shared_ptr<IMUserNoteModel> IMUserNoteModel::fromPostDictionary(const fd::Value& post) {
    auto note = std::make_shared<IMUserNoteModel>();
    if (!post.is_object()) return note;
    note->cateID = ValueReading::intValue(valueOf(post, "cateId"));
    note->cateId = ValueReading::longLongValue(valueOf(post, "cateId"));
    note->cateName = textOf(post, "cateName");
    note->postid = ValueReading::longLongValue(valueOf(post, "postId"));
    note->postUrl = textOf(post, "postUrl");
    note->state = ValueReading::longLongValue(valueOf(post, "state"));
    if (post.contains("time")) {
        double seconds = ValueReading::doubleValue(valueOf(post, "time")) / 1000.0;
        note->time = DateAdditions::dateWithMD(seconds);
    }
    note->visCount = ValueReading::longLongValue(valueOf(post, "visCount"));
    note->title = textOf(post, "title");
    note->vipPost = ValueReading::boolValue(valueOf(post, "vipPost"));
    note->picUrl = textOf(post, "picUrl");
    note->allVisitCount = static_cast<uint64_t>(ValueReading::longLongValue(valueOf(post, "all_visit_count")));
    note->bizstate = IMBusinessAccessDataModel::initWithDictionary(valueOf(post, "bizstate"));
    return note;
}
