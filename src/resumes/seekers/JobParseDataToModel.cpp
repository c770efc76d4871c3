/*
 * Unpacks a list reply in two layers: an outer dictionary with the status, and inside it a string
 * that is itself JSON and holds the result. The tag given by the caller picks the model class for
 * the entries. The parser keeps no state between calls; its one side effect is the hint shown for
 * an error reply.
 */
#include "resumes/seekers/JobParseDataToModel.h"

#include "base/ValueReading.h"
#include "foundation/Value.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "storage/models/JobResumeModel.h"
#include "widgets/IMUIUtility.h"

namespace {

// Tags 101 to 107 must match both the range check in parseDataToModelWithReqCode and the Tag enum
// of JobSeekerNetRequest. A new list needs a change in all three places.
std::shared_ptr<JobBaseModel> entryOfTag(int tag) {
    switch (tag) {
    case 101: return std::make_shared<JobHotPositionModel>();
    case 102: return std::make_shared<JobWorkExperListModel>();
    case 103: return std::make_shared<JobWorkEdulistModel>();
    case 104: return std::make_shared<JobWorkAgeListModel>();
    case 105: return std::make_shared<JobResumeModel>();
    case 106: return std::make_shared<JobGroupListModel>();
    case 107: return std::make_shared<JobDeliverPositionModel>();
    default: return nullptr;
    }
}

}  // namespace

JobParseDataToModel& JobParseDataToModel::shareInstance() {
    static JobParseDataToModel parser;
    return parser;
}

fd::Value JobParseDataToModel::respDataDictionary(const fd::Value& reply) {
    if (!reply.is_object()) return fd::Value();
    auto found = reply.find("respData");
    // The value has to be a string: a dictionary placed directly under "respData" also gives null.
    if (found == reply.end() || !found->is_string()) return fd::Value();
    auto parsed = fd::parseJson(found->get<std::string>());
    // Valid JSON of another kind, such as "[1]", is turned down as well.
    return parsed && parsed->is_object() ? *parsed : fd::Value();
}

void JobParseDataToModel::dealWithCodeAndDic(int64_t code, const fd::Value& reply) {
    if (code == 0) return;
    const auto found = reply.is_object() ? reply.find("errMsg") : reply.end();
    const std::string text = reply.is_object() && found != reply.end() ? ValueReading::description(*found) : "";
    // An error code without a text shows nothing.
    if (!text.empty()) IMUIUtility::showFailedHintCompletionBlock(text, nullptr);
}

std::shared_ptr<JobSeekerListReply> JobParseDataToModel::parseDataToModelWithReqCode(const fd::Value& reply, int tag) {
    if (!reply.is_object()) return nullptr;
    const auto code = reply.find("respCode");
    // A missing "respCode" counts as 0, meaning success. This runs before the tag is checked, so
    // the error hint appears even when no model is returned.
    dealWithCodeAndDic(code == reply.end() ? 0 : ValueReading::longLongValue(*code), reply);
    // Keeps entryOfTag from returning null in the loop below, where the entry is used unchecked.
    if (tag < 101 || tag > 107) return nullptr;
    auto container = std::make_shared<JobSeekerListReply>();
    container->tag = tag;
    const fd::Value data = respDataDictionary(reply);
    if (!data.is_object()) return nullptr;
    if (auto msg = data.find("resultmsg"); msg != data.end() && !msg->is_null())
        container->resultMsg = ValueReading::description(*msg);
    if (auto rc = data.find("resultcode"); rc != data.end() && !rc->is_null())
        container->resultCode = ValueReading::longLongValue(*rc);
    auto result = data.find("result");
    // Here arrList stays unset, whereas an empty "result" array gives a list that is present with
    // no entries. Callers can tell the two apart, though count() is 0 for both.
    if (result == data.end() || !result->is_array()) return container;
    container->arrList.emplace();
    for (const auto& element : *result) {
        // Elements that are no dictionaries are skipped, so the list can be shorter than the
        // array.
        if (!element.is_object()) continue;
        auto entry = entryOfTag(tag);
        entry->objectFromDictionary(element);
        container->arrList->push_back(std::move(entry));
    }
    return container;
}
