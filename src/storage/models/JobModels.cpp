/*
 * Turns recruiting dictionaries into circle posts, topics, praise and comment records and feed
 * cards that are ready for display. The factories fill a record first and derive or correct values
 * second, because times, image lists and fallback values are worked out from what the fill left. A
 * post also depends on two things outside its dictionary: the uid held by IMMemMgr and a topic
 * height rule shared by the whole process. Both are read while the post is being derived, so
 * changing either later does not touch posts that already exist.
 */
#include "storage/models/JobModels.h"

#include "base/DateAdditions.h"
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "foundation/Base64.h"
#include "foundation/Text.h"
#include "storage/memory/IMMemMgr.h"

// The text passed with each member is the key it is filled under, so renaming a member must leave
// the text alone.
void JobNormalPublishModel::declareFields(Fields& f) const {
    f("typeName", &JobNormalPublishModel::typeName);
    f("typeId", &JobNormalPublishModel::typeId);
    f("typeCode", &JobNormalPublishModel::typeCode);
    f("upTypeName", &JobNormalPublishModel::upTypeName);
    f("type", &JobNormalPublishModel::type);
    f("typeWeight", &JobNormalPublishModel::typeWeight);
}

namespace {

// A value as "%@" writes it: "(null)" for a missing one.
std::string formatted(const fd::Value& dictionary, const char* key) {
    // The object test comes first because the key lookups only make sense on a dictionary. A
    // non-dictionary, an absent key and an explicit null all give the same text.
    if (!dictionary.is_object() || !dictionary.contains(key) || dictionary.at(key).is_null()) return "(null)";
    return ValueReading::description(dictionary.at(key));
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// Callers that want no pieces for an empty text must test for it first.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// A function-local static, built on first use, so a rule can be installed during start-up whatever
// the order in which other statics are initialised.
JobCircleModel::TopicHeightRule& topicHeightRule() {
    static JobCircleModel::TopicHeightRule rule;
    return rule;
}

}  // namespace

void JobTopicModel::declareFields(Fields& f) const {
    f("topicname", &JobTopicModel::topicname);
    f("topicnid", &JobTopicModel::topicnid);
    f("topicnum", &JobTopicModel::topicnum);
    f("topictype", &JobTopicModel::topictype);
}

// topicnum is written after the base fill so that the normalised count replaces whatever the fill
// stored. A topic without the key, or an entry that is no dictionary, ends with "0".
std::shared_ptr<JobTopicModel> JobTopicModel::initWithDictionary(const fd::Value& dictionary) {
    auto topic = IMBaseObjectModel::initWithDictionary<JobTopicModel>(dictionary);
    int32_t count = 0;
    if (dictionary.is_object() && dictionary.contains("topicnum")) count = ValueReading::intValue(dictionary.at("topicnum"));
    topic->topicnum = std::to_string(count);
    return topic;
}

void JobCircleModel::declareFields(Fields& f) const {
    f("stateid", &JobCircleModel::stateid);
    f("name", &JobCircleModel::name);
    f("userid", &JobCircleModel::userid);
    f("sortid", &JobCircleModel::sortid);
    f("distance", &JobCircleModel::distance);
    f("ismine", &JobCircleModel::ismine);
    f("isexist", &JobCircleModel::isexist);
    f("type", &JobCircleModel::type);
    f("motionurl", &JobCircleModel::motionurl);
    f("motionimage", &JobCircleModel::motionimage);
    f("content", &JobCircleModel::content);
    f("pic", &JobCircleModel::pic);
    f("pnum", &JobCircleModel::pnum);
    f("cnum", &JobCircleModel::cnum);
    f("praise", &JobCircleModel::praise);
    f("comment", &JobCircleModel::comment);
    // The one key here that differs from its member: the raw list goes to topicList, while the
    // member named topic holds the parsed records and is set by handleProperty.
    f("topic", &JobCircleModel::topicList);
    f("phoneCountStr", &JobCircleModel::phoneCountStr);
    f("callnum", &JobCircleModel::callnum);
    f("comyadress", &JobCircleModel::comyadress);
    f("comyname", &JobCircleModel::comyname);
    f("comyphone", &JobCircleModel::comyphone);
    f("image", &JobCircleModel::image);
    f("laititude", &JobCircleModel::laititude);
    f("longtitude", &JobCircleModel::longtitude);
}

// Replaces the rule for posts derived from now on; an empty function switches measuring off again.
void JobCircleModel::setTopicHeightRule(TopicHeightRule rule) { topicHeightRule() = std::move(rule); }

std::shared_ptr<JobCircleModel> JobCircleModel::initWithDictionary(const fd::Value& dictionary) {
    auto post = IMBaseObjectModel::initWithDictionary<JobCircleModel>(dictionary);
    // Written from the received dictionary, not from the members, so jsonStr still holds content
    // in its encoded form after handleProperty has decoded it.
    if (dictionary.is_object()) post->jsonStr = fd::toPrettyJson(dictionary);
    post->handleProperty();
    return post;
}

// Meant to run once per fill: content is decoded in place, so a second run would take the decoded
// text for Base64 and garble or clear it.
void JobCircleModel::handleProperty() {
    // configPraiseData only ever raises the flag, so it has to be lowered before that call.
    isSelfPraise = false;
    configPraiseData();
    if (pic && !pic->empty()) images = splitAtCommas(*pic);
    // sortid counts milliseconds and the formatter takes seconds; dividing by 1000.0 keeps the
    // fraction, so 1500 becomes 1.5.
    timeStr = DateAdditions::detailTimeFormatFriendString(static_cast<double>(sortid) / 1000.0);
    // Without a topic list the derivation ends here: topic stays unset, topicHeight is untouched
    // and content keeps the text as received.
    if (!topicList.is_array()) return;
    JobTopicList topics;
    // Only a first allocation, not a limit; longer lists are kept whole.
    topics.reserve(10);
    for (const auto& entry : topicList) topics.push_back(JobTopicModel::initWithDictionary(entry));
    topic = std::move(topics);
    // An empty list still sets topic, but the rule is not asked about it, so topicHeight keeps its
    // value.
    if (!topic->empty() && topicHeightRule()) topicHeight = topicHeightRule()(*topic);
    if (content) {
        // Content that is not Base64 of UTF-8 text decodes to no text.
        auto decoded = fd::base64DecodeToString(*content);
        // The UTF-8 test is needed besides the decoding, since Base64 can carry arbitrary bytes:
        // "/w==" decodes to the single byte 0xFF, which is not valid UTF-8, so content is cleared.
        if (decoded && fd::isValidUtf8(*decoded))
            content = std::move(*decoded);
        else
            content.reset();
    }
}

void JobCircleModel::configPraiseData() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    // With no uid, or a praise value that is not a list, the flag stays as the caller left it.
    if (!uid || !praise.is_array()) return;
    const std::string mine = std::to_string(*uid);
    size_t seen = 0;
    for (const auto& entry : praise) {
        // The counter is raised before the test, so entries one to ten are compared and the
        // eleventh ends the loop.
        if (++seen > 10) break;
        // Compared as text, so subuid may arrive as a number or as a text. An entry without one
        // reads "(null)", which can never equal a decimal uid.
        if (formatted(entry, "subuid") == mine) isSelfPraise = true;
    }
}

void JobMyCircleModel::declareFields(Fields& f) const {
    f("myname", &JobMyCircleModel::myname);
    f("cityid", &JobMyCircleModel::cityid);
    f("areaid", &JobMyCircleModel::areaid);
    f("bussid", &JobMyCircleModel::bussid);
    f("typid", &JobMyCircleModel::typid);
    f("city", &JobMyCircleModel::city);
    f("area", &JobMyCircleModel::area);
    f("buss", &JobMyCircleModel::buss);
    f("brief", &JobMyCircleModel::brief);
    f("circlename", &JobMyCircleModel::circlename);
    f("commentnum", &JobMyCircleModel::commentnum);
    f("praisenum", &JobMyCircleModel::praisenum);
    f("industry", &JobMyCircleModel::industry);
    f("latitude", &JobMyCircleModel::latitude);
    f("longitude", &JobMyCircleModel::longitude);
    f("name", &JobMyCircleModel::name);
    f("state", &JobMyCircleModel::state);
    f("time", &JobMyCircleModel::time);
}

// The test is for the key, not its value: a "typid" that is present keeps what the base fill made
// of it, and "typeid" is then ignored.
std::shared_ptr<JobMyCircleModel> JobMyCircleModel::initWithDictionary(const fd::Value& dictionary) {
    auto summary = IMBaseObjectModel::initWithDictionary<JobMyCircleModel>(dictionary);
    if (!dictionary.is_object() || !dictionary.contains("typid"))
        summary->typid = dictionary.is_object() && dictionary.contains("typeid")
                             ? ValueReading::intValue(dictionary.at("typeid"))
                             : 0;
    return summary;
}

void jobCirclePraiseOrCommentModel::declareFields(Fields& f) const {
    f("name", &jobCirclePraiseOrCommentModel::name);
    f("type", &jobCirclePraiseOrCommentModel::type);
    f("comment", &jobCirclePraiseOrCommentModel::comment);
    f("image", &jobCirclePraiseOrCommentModel::image);
    f("stateid", &jobCirclePraiseOrCommentModel::stateid);
    f("headimage", &jobCirclePraiseOrCommentModel::headimage);
    f("sortid", &jobCirclePraiseOrCommentModel::sortid);
    f("timeStr", &jobCirclePraiseOrCommentModel::timeStr);
}

// Bypasses the base fill, so a missing text field holds the visible text "(null)" and not an empty
// optional; code testing these fields for presence will find them set.
std::shared_ptr<jobCirclePraiseOrCommentModel> jobCirclePraiseOrCommentModel::initWithWFRespDic(
    const fd::Value& dictionary) {
    auto record = std::make_shared<jobCirclePraiseOrCommentModel>();
    record->name = formatted(dictionary, "name");
    record->type = formatted(dictionary, "type");
    record->comment = formatted(dictionary, "comment");
    record->image = formatted(dictionary, "image");
    record->stateid = formatted(dictionary, "stateid");
    record->headimage = formatted(dictionary, "headimage");
    // Without the key sortid stays 0, and timeStr is then formatted for the start of 1970.
    if (dictionary.is_object() && dictionary.contains("sortid"))
        record->sortid = ValueReading::longLongValue(dictionary.at("sortid"));
    record->handleProperty();
    return record;
}

void jobCirclePraiseOrCommentModel::handleProperty() {
    timeStr = DateAdditions::detailTimeFormatFriendString(static_cast<double>(sortid) / 1000.0);
}

void JobCirclePraiseModel::declareFields(Fields& f) const {
    f("subname", &JobCirclePraiseModel::subname);
    f("subuid", &JobCirclePraiseModel::subuid);
    f("image", &JobCirclePraiseModel::image);
    f("identity", &JobCirclePraiseModel::identity);
    f("headimage", &JobCirclePraiseModel::headimage);
    f("ispraise", &JobCirclePraiseModel::ispraise);
    f("count", &JobCirclePraiseModel::count);
    f("stateid", &JobCirclePraiseModel::stateid);
    f("ts", &JobCirclePraiseModel::ts);
    f("timeStr", &JobCirclePraiseModel::timeStr);
}

std::shared_ptr<JobCirclePraiseModel> JobCirclePraiseModel::initWithDictionary(const fd::Value& dictionary) {
    auto praiser = IMBaseObjectModel::initWithDictionary<JobCirclePraiseModel>(dictionary);
    praiser->handleProprety();
    return praiser;
}

// Must follow the fill, as it reads ts and both picture fields. A missing ts is formatted as 0.
void JobCirclePraiseModel::handleProprety() {
    timeStr = IMUtility::formatDateOrTime(static_cast<double>(ts.value_or(0)) / 1000.0);
    // Makes both picture fields agree: image wins when both were sent, headimage is used only when
    // image is missing, and with neither both stay unset.
    if (image)
        headimage = image;
    else if (headimage)
        image = headimage;
}

void JobCircleOpModel::declareFields(Fields& f) const {
    f("content", &JobCircleOpModel::content);
    f("headimg", &JobCircleOpModel::headimg);
    f("name", &JobCircleOpModel::name);
    f("pic", &JobCircleOpModel::pic);
    f("html", &JobCircleOpModel::html);
}

std::shared_ptr<JobCircleOpModel> JobCircleOpModel::initWithDictionary(const fd::Value& dictionary) {
    auto card = IMBaseObjectModel::initWithDictionary<JobCircleOpModel>(dictionary);
    card->handleProperty();
    return card;
}

void JobCircleOpModel::handleProperty() {
    // The emptiness test keeps an empty pic from producing one empty image address.
    if (pic && !pic->empty()) images = splitAtCommas(*pic);
    // Narrows a comma list to its thumbnail: "a.jpg,b_thumb.jpg" leaves "b_thumb.jpg". If several
    // pieces match, the last one wins; if none does, the whole list stays. The pieces are copies,
    // so headimg can be overwritten inside the loop.
    if (headimg && headimg->find(',') != std::string::npos) {
        for (const auto& part : splitAtCommas(*headimg))
            if (part.find("thumb") != std::string::npos) headimg = part;
    }
}

// This record and the next have no derivation step; their fields hold just what was filled in.
void PTMyInfoModel::declareFields(Fields& f) const {
    f("dataID", &PTMyInfoModel::dataID);
    f("companyName", &PTMyInfoModel::companyName);
    f("userName", &PTMyInfoModel::userName);
    f("phoneNumber", &PTMyInfoModel::phoneNumber);
    f("ext1", &PTMyInfoModel::ext1);
    f("ext2", &PTMyInfoModel::ext2);
    f("ext3", &PTMyInfoModel::ext3);
}

void PTVillageHistoryModel::declareFields(Fields& f) const {
    f("dataID", &PTVillageHistoryModel::dataID);
    f("villageID", &PTVillageHistoryModel::villageID);
    f("villageName", &PTVillageHistoryModel::villageName);
    f("ext1", &PTVillageHistoryModel::ext1);
    f("ext2", &PTVillageHistoryModel::ext2);
    f("ext3", &PTVillageHistoryModel::ext3);
}
