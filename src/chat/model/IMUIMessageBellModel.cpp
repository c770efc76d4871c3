/*
 * Converts bell cards between their fields, the message XML and the JSON of a post. One field
 * table drives the declared fields, the full XML output and the XML input, so these stay in step.
 * The title and detail texts are derived from other fields on demand rather than read from
 * storage, except the detail of type "23". The create methods come in pairs: one builds the
 * elements, the other wraps them into a message string through IMUIMessageModel.
 */
#include "chat/model/IMUIMessageBellModel.h"

#include "chat/model/IMChatResumeModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/model/TextPresence.h"
#include "connection/chat/CardElement.h"
#include "foundation/XmlElement.h"
#include "storage/memory/IMMemMgr.h"

using Text = IMUIMessageBellModel::Text;
using B = IMUIMessageBellModel;

// The names serve as both XML attribute names and declared field names, so renaming one changes
// what is read from existing messages.
const std::vector<std::pair<const char*, Text B::*>>& IMUIMessageBellModel::fieldTable() {
    static const std::vector<std::pair<const char*, Text B::*>> table = {
        {"type", &B::type},       {"tid", &B::tid},
        {"u", &B::u},             {"c", &B::c},
        {"n", &B::n},             {"p", &B::p},
        {"t", &B::t},             {"l", &B::l},
        {"m", &B::m},             {"k", &B::k},
        {"j", &B::j},             {"d", &B::d},
        {"i", &B::i},             {"r", &B::r},
        {"ht", &B::ht},           {"a", &B::a},
        {"co", &B::co},           {"typeTitle", &B::typeTitle_},
        {"subDetail", &B::subDetail_}, {"s", &B::s},
        {"gz", &B::gz},           {"gznx", &B::gznx},
        {"gs", &B::gs},           {"city", &B::city},
        {"st", &B::st},           {"x", &B::x},
        {"dis", &B::dis},         {"fl", &B::fl},
        {"company", &B::company}, {"longitude", &B::longitude},
        {"latitude", &B::latitude}, {"date", &B::date}};
    return table;
}

void IMUIMessageBellModel::declareFields(Fields& f) const {
    for (const auto& [name, member] : fieldTable()) f(name, member);
}

// k decides first, and type matters just for k "2": type "3" then gives the car text. A k of "2"
// with another type, or an unknown k, falls through to the job text.
std::string IMUIMessageBellModel::typeTitle() const {
    std::string kind = k.value_or(""), ty = type.value_or("");
    if (kind == "1" || kind == "3") return "我为您推荐：";
    if (kind == "4") return "我看了您的：";
    if (kind == "2") {
        if (ty == "1") return "谢谢您关注我的房源：";
        if (ty == "3") return "谢谢您关注我的车源：";
        if (ty == "4") return "谢谢您关注我的帖子：";
    }
    return "谢谢您关注我的职位：";
}

// Type "1" joins n and p, so "2室" and "1500" give "2室 1500"; type "2" puts "更新" after j and d.
// Types not listed give nullopt, which callers show as empty text.
Text IMUIMessageBellModel::subDetail() const {
    std::string ty = type.value_or("");
    if (ty == "1") return n.value_or("") + " " + p.value_or("");
    if (ty == "2") return j.value_or("") + d.value_or("") + "更新";
    if (ty == "3") return i;
    if (ty == "23") return subDetail_;
    return std::nullopt;
}

namespace {

// The type goes on the bell element itself and the other values on a nested content element, the
// shape parseXmlBellContent reads. A missing value is written as an empty attribute.
fd::XmlElement bellWith(const std::string& type, std::initializer_list<std::pair<const char*, Text>> attrs) {
    fd::XmlElement bell("bell");
    bell.setAttribute("type", type);
    fd::XmlElement content("content");
    for (const auto& [name, value] : attrs) content.setAttribute(name, value.value_or(""));
    bell.appendChild(std::move(content));
    return bell;
}

// All 32 fields, the display texts derived; `absent` stands for a field without a value.
fd::XmlElement allFields(const B& model, const char* element, const std::string& absent) {
    fd::XmlElement e(element);
    e.setAttribute("type", model.type.value_or(absent));
    fd::XmlElement content("content");
    for (const auto& [name, member] : B::fieldTable()) {
        // The copy lets the two derived texts take the place of the stored ones without changing
        // the model.
        Text value = model.*member;
        if (member == &B::typeTitle_) value = model.typeTitle();
        if (member == &B::subDetail_) value = model.subDetail();
        content.setAttribute(name, value.value_or(absent));
    }
    e.appendChild(std::move(content));
    return e;
}

fd::XmlElement textElement(const Text& c) {
    fd::XmlElement text("text");
    text.setAttribute("c", c.value_or(""));
    return text;
}

}  // namespace

std::vector<fd::XmlElement> IMUIMessageBellModel::createBellFootMarkElementXml(const Text& c, const Text& s,
                                                                            const Text& tid) {
    return {bellWith("20", {{"c", c}, {"s", s}, {"tid", tid}, {"r", Text("0")}})};
}

std::string IMUIMessageBellModel::createBellFootMarkMsgXmlString(const Text& c, const Text& s, const Text& tid) {
    return IMUIMessageModel::createMsgXmlWithElementsElements("", createBellFootMarkElementXml(c, s, tid));
}

// The second argument is accepted but not written; the card carries just its text.
std::vector<fd::XmlElement> IMUIMessageBellModel::createBellUserRecElementXml(const Text& c, const Text&) {
    return {bellWith("21", {{"c", c}})};
}

std::string IMUIMessageBellModel::createBellUserRecMsgXmlString(const Text& c, const Text& account) {
    return IMUIMessageModel::createMsgXmlWithElementsElements("", createBellUserRecElementXml(c, account));
}

// cate travels as "t", which the cell turns into a category name with cateNameWithCateId.
std::vector<fd::XmlElement> IMUIMessageBellModel::createBellAutoRecElementXml(const Text& c, const Text& s,
                                                                           const Text& cate) {
    return {bellWith("22", {{"c", c}, {"s", s}, {"t", cate}, {"r", Text("0")}})};
}

std::string IMUIMessageBellModel::createBellAutoRecMsgXmlString(const Text& c, const Text& s, const Text& cate) {
    return IMUIMessageModel::createMsgXmlWithElementsElements("", createBellAutoRecElementXml(c, s, cate));
}

// The text element repeats c in front of the full card.
std::vector<fd::XmlElement> IMUIMessageBellModel::createBellMsgElementXml() const {
    return {textElement(c), allFields(*this, "bell", "")};
}

std::string IMUIMessageBellModel::createBellMsgXmlString() const {
    return IMUIMessageModel::createMsgXmlWithElements(createBellMsgElementXml());
}

// fallback takes precedence here when it holds text, and c steps in when it does not. This affects
// the text element alone; the doduzor element still carries the model's own c. Fields without a
// value are written as "(null)" instead of empty.
std::vector<fd::XmlElement> IMUIMessageBellModel::createDoduZorMsgXml(const Text& fallback) const {
    Text text = isPresentText(fallback) ? fallback : c;
    return {textElement(text), allFields(*this, "doduzor", "(null)")};
}

std::string IMUIMessageBellModel::createDoduZorMsgXmlString(const Text& fallback) const {
    return IMUIMessageModel::createMsgXmlWithElements(createDoduZorMsgXml(fallback));
}

void IMUIMessageBellModel::parseXmlBellContent(const fd::XmlElement& element) {
    const CardElement card = CardElement::read(element);
    if (card.content)
        for (const auto& [name, member] : fieldTable()) this->*member = card.content->attribute(name);
    // The table also contains type, so this must follow the loop for the type on the outer element
    // to win over the one in content. Without a content element the other fields keep their
    // values.
    type = card.type;
}

// Loads the declared fields first and then adjusts them, so the steps below must stay after
// objectFromDictionary or it could overwrite them.
void IMUIMessageBellModel::parseBellWithJsonPostInfo(const fd::Value& info) {
    objectFromDictionary(info);
    if (!info.is_object()) return;
    // The post's "id" replaces tid if it can be read as text; otherwise tid stays.
    if (info.contains("id"))
        if (auto id = textOf(info["id"])) tid = std::move(*id);
    // u is taken as a path and gets a picture server in front; an empty one stays empty, so it
    // does not become a bare server address.
    if (u && !u->empty()) u = IMMemMgr::sharedInstance().randomImageServer() + *u;
    if (type.value_or("") == "3") {
        auto part = [&info](const char* key) {
            return info.contains(key) ? textOf(info[key]).value_or("") : std::string();
        };
        // subDetail returns i for type "3", so it is composed here: "北京", "2010" and "5" give
        // "北京/2010/5", and missing parts leave their slashes.
        i = part("ic") + "/" + part("iy") + "/" + part("im");
    }
}

// Builds a job card for source type 8 and gives nullopt for others. The values sit on the first
// child and the type on the outer element, which is where parseXmlCustomContent looks for them.
std::optional<std::string> IMUIMessageBellModel::createBellWithSourseTypeAndModel(int sourceType,
                                                                                 const IMChatResumeModel& job) {
    if (sourceType != 8) return std::nullopt;
    fd::XmlElement custom("custom");
    custom.setAttribute("type", "1");
    fd::XmlElement content("content");
    const std::pair<const char*, Text> fields[] = {
        {"jobName", job.jobName}, {"jobUpDate", job.jobUpDate}, {"cityStr", job.cityStr},
        {"jobType", job.jobType}, {"jobLife", job.jobLife},     {"jobSalary", job.jobSalary},
        {"company", job.company}, {"url", job.url},             {"tid", job.tid}};
    for (const auto& [name, value] : fields) content.setAttribute(name, value.value_or(""));
    custom.appendChild(std::move(content));
    return IMUIMessageModel::createMsgXmlWithElements({custom});
}
