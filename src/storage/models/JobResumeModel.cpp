/*
 * Reads résumé dictionaries whose values come in mixed types and under several names for the same
 * thing, and turns the records into list rows. One table, kSetters, pairs each key with a setter;
 * a whole-dictionary fill walks it from top to bottom, and setValueForKey looks up a single key in
 * it. Setters for paired names write their partners too, so the table's order decides which key
 * wins when a reply sends both. copy reuses the same setters, and its order of calls matters for
 * the same reason.
 */
#include "storage/models/JobResumeModel.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"

#include <algorithm>
#include <cctype>

namespace {
using Model = JobResumeModel;
using OptNum = std::optional<int64_t>;
using OptText = std::optional<std::string>;

bool isScalar(const fd::Value& v) { return v.is_string() || v.is_number() || v.is_boolean(); }

// "Stored unchanged" into a typed field: numbers as numbers, a text read as a number.
void storeNumber(OptNum& field, const fd::Value& v) {
    // Null clears the field, while a list or dictionary leaves it as it was.
    if (v.is_null()) field.reset();
    else if (isScalar(v)) field = ValueReading::longLongValue(v);
}

// Same rules as storeNumber, but a number is kept as its text.
void storeText(OptText& field, const fd::Value& v) {
    if (v.is_null()) field.reset();
    else if (isScalar(v)) field = ValueReading::description(v);
}

// Turn a field back into a value so that copy can send it through the setters; an unset field
// becomes null.
fd::Value valueOf(const OptNum& f) { return f ? fd::Value(*f) : fd::Value(); }
fd::Value valueOf(const OptText& f) { return f ? fd::Value(*f) : fd::Value(); }

// Numbers other than 0 and 1 give an empty text, which the row summary leaves out.
std::string sexText(int64_t sex) { return sex == 1 ? "男" : sex == 0 ? "女" : ""; }

using Setter = void (*)(Model&, const fd::Value&);
// The setter is a plain function pointer, so the lambdas in the table must not capture anything.
struct Entry {
    const char* name;
    Setter set;
};

// The key is made from the member's own name, so the two cannot drift apart. FLAG and ID differ
// only in how they read a text; CALL is for fields whose setter does more than store.
#define NUMBER(field) {#field, [](Model& m, const fd::Value& v) { storeNumber(m.field, v); }}
#define TEXT(field) {#field, [](Model& m, const fd::Value& v) { storeText(m.field, v); }}
#define FLAG(field) {#field, [](Model& m, const fd::Value& v) { m.field = Model::changeIdToNumber(v, true); }}
#define ID(field) {#field, [](Model& m, const fd::Value& v) { m.field = Model::changeIdToNumber(v, false); }}
#define CALL(field, setter) {#field, [](Model& m, const fd::Value& v) { m.setter(v); }}

// Declaration order: the order of a dictionary fill.
const Entry kSetters[] = {
    CALL(rid, setRid),
    CALL(resumeid, setResumeid),
    TEXT(name),
    CALL(sex, setSex),
    NUMBER(age),
    TEXT(phone),
    TEXT(experience),
    TEXT(currentposition),
    CALL(applyposition, setApplyposition),
    CALL(applypositionid, setApplypositionid),
    TEXT(senddate),
    TEXT(updatedate),
    TEXT(update),
    TEXT(date),
    NUMBER(servertime),
    TEXT(educational),
    CALL(url, setUrl),
    TEXT(evaluation),
    FLAG(isdel),
    FLAG(isfree),
    NUMBER(type),
    CALL(id, setId),
    FLAG(isread),
    TEXT(business),
    ID(sortid),
    CALL(ruserid, setRuserid),
    FLAG(isTessPushed),
    TEXT(entphone),
    TEXT(sexStr),
    CALL(resumeurl, setResumeurl),
    TEXT(focusjob),
    TEXT(position),
    CALL(distance, setDistance),
    FLAG(isresume),
    FLAG(isonline),
    FLAG(ispush),
    FLAG(isdownload),
    CALL(applyjob, setApplyjob),
    CALL(applyjobid, setApplyjobid),
    CALL(uid, setUid),
    {"isSelected", [](Model& m, const fd::Value& v) { m.isSelected = ValueReading::boolValue(v); }},
    NUMBER(num),
    NUMBER(meters),
    NUMBER(infoid),
    NUMBER(status),
    NUMBER(sortStatus),
    TEXT(grab_distance),
    NUMBER(matching),
    NUMBER(lineType),
    NUMBER(robtime),
    CALL(jid, setJid),
    TEXT(jname),
    CALL(cname, setCname),
    TEXT(cid),
    TEXT(isdate),
    TEXT(sourcetype),
    CALL(bus, setBus),
    TEXT(pos),
    TEXT(edu),
    TEXT(exp),
    CALL(dis, setDis),
    ID(validposition),
    TEXT(imageUrl),
    TEXT(idsal),
    TEXT(hometown),
    CALL(isinvite, setIsinvite),
    TEXT(local),
    TEXT(image),
    TEXT(enter),
    TEXT(kfphone),
    TEXT(time),
    NUMBER(did),
};
#undef NUMBER
#undef TEXT
#undef FLAG
#undef ID
#undef CALL
}  // namespace

// type gets 0 only if the fill left it unset, so a type sent by the server is kept.
std::shared_ptr<JobResumeModel> JobResumeModel::initWithDictionary(const fd::Value& dictionary) {
    auto m = std::make_shared<JobResumeModel>();
    m->objectFromDictionary(dictionary);
    if (!m->type) m->type = 0;
    return m;
}

void JobResumeModel::objectFromDictionary(const fd::Value& dictionary) {
    if (!dictionary.is_object()) return;
    // Walks the table and not the dictionary, so the result does not depend on the order of the
    // keys received. With applyposition "A" and applyjob "B", the first sets both fields to "A"
    // and the later one sets both to "B"; a usable cname, later still, would replace both again.
    for (const auto& e : kSetters) {
        auto it = dictionary.find(e.name);
        if (it == dictionary.end()) continue;
        // Nulls and nested dictionaries are skipped, so a fill never clears a field with a null.
        // Lists pass: number and text fields ignore them, but flag and id fields store 1.
        if (isScalar(*it) || it->is_array()) e.set(*this, *it);
    }
}

// Unlike a fill, this hands over the value unfiltered, so a null can clear a number or text field
// and sets a flag to 0. An unknown key changes nothing and returns false.
bool JobResumeModel::setValueForKey(const std::string& key, const fd::Value& v) {
    for (const auto& e : kSetters)
        if (key == e.name) {
            e.set(*this, v);
            return true;
        }
    return false;
}

// Accepts texts that still carry their quotation marks, such as "0" or "1" sent with the quotes
// inside the value.
int64_t JobResumeModel::changeIdToNumber(const fd::Value& v, bool isBool) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "0" || s == "false" || s == "\"0\"") return 0;
        if (s == "\"1\"") return 1;
        // As a flag, any text not recognised above is 1, so "5" gives 1; as an id the same text
        // gives 5.
        return isBool ? 1 : ValueReading::textLongLongValue(s);
    }
    // Numbers are not reduced to 0 or 1 even for flags, which is why readers compare with 1 and do
    // not test for non-zero.
    if (v.is_number() || v.is_boolean()) return ValueReading::longLongValue(v);
    return v.is_null() ? 0 : 1;
}

// Numbers go through a 64-bit integer, so an id never shows a decimal point or exponent. Texts are
// kept as they are, including leading zeros.
std::string JobResumeModel::changeIdToString(const fd::Value& v) {
    if (v.is_number() || v.is_boolean()) return std::to_string(ValueReading::longLongValue(v));
    if (v.is_string()) return v.get<std::string>();
    return v.is_null() ? "0" : "1";
}

bool JobResumeModel::isUsableText(const fd::Value& v) {
    if (!v.is_string()) return false;
    return isUsableText(std::optional<std::string>(v.get<std::string>()));
}

// Refuses placeholder texts: "null" in any mix of cases, but "(null)" only in lower case.
bool JobResumeModel::isUsableText(const std::optional<std::string>& v) {
    if (!v || v->empty()) return false;
    std::string upper = *v;
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // the bytes of Chinese text would be where char is signed.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL" && *v != "(null)";
}

// Both names hold one number, whichever key arrives. In a fill resumeid comes second, so it wins.
void JobResumeModel::setRid(const fd::Value& v) { rid = resumeid = changeIdToNumber(v, false); }
void JobResumeModel::setResumeid(const fd::Value& v) { setRid(v); }

// Also derives sexStr; a sexStr in the same dictionary is applied later and replaces the derived
// text.
void JobResumeModel::setSex(const fd::Value& v) {
    sex = changeIdToNumber(v, true);
    sexStr = sexText(*sex);
}

void JobResumeModel::setApplyposition(const fd::Value& v) {
    storeText(applyposition, v);
    applyjob = applyposition;
}

void JobResumeModel::setApplypositionid(const fd::Value& v) {
    storeText(applypositionid, v);
    applyjobid = applypositionid;
}

void JobResumeModel::setUrl(const fd::Value& v) {
    storeText(url, v);
    resumeurl = url;
}

void JobResumeModel::setResumeurl(const fd::Value& v) { setUrl(v); }

void JobResumeModel::setId(const fd::Value& v) {
    storeNumber(id, v);
    // A zero or null id is stored but must not wipe a user id known from another key. A real one,
    // say 123, sets uid to "123" and ruserid to 123.
    if (v.is_null() || ValueReading::longLongValue(v) == 0) return;
    uid = changeIdToString(v);
    ruserid = ValueReading::textLongLongValue(*uid);
}

// Null is ignored, not stored, so uid and ruserid stay in step.
void JobResumeModel::setRuserid(const fd::Value& v) {
    if (v.is_null()) return;
    ruserid = changeIdToNumber(v, false);
    uid = std::to_string(*ruserid);
}

void JobResumeModel::setUid(const fd::Value& v) {
    if (v.is_null()) return;
    uid = changeIdToString(v);
    ruserid = ValueReading::textLongLongValue(*uid);
}

// A text fills both fields: "1200" gives grab_distance "1200" and distance 1200. A number changes
// distance alone.
void JobResumeModel::setDistance(const fd::Value& v) {
    if (v.is_string()) {
        grab_distance = v.get<std::string>();
        distance = ValueReading::textLongLongValue(*grab_distance);
    } else {
        storeNumber(distance, v);
    }
}

void JobResumeModel::setApplyjob(const fd::Value& v) {
    storeText(applyjob, v);
    applyposition = applyjob;
}

// Updates all three job ids, whereas setJid leaves applypositionid alone. A fill with applyjobid
// "7" and jid "9" therefore ends with applypositionid "7" and the other two "9".
void JobResumeModel::setApplyjobid(const fd::Value& v) {
    if (v.is_null()) applyjobid.reset();
    else applyjobid = ValueReading::description(v);
    applypositionid = jid = applyjobid;
}

void JobResumeModel::setJid(const fd::Value& v) {
    if (v.is_null()) jid.reset();
    else jid = ValueReading::description(v);
    applyjobid = jid;
}

// An unusable name leaves all three fields, so a placeholder cannot erase a position read earlier.
void JobResumeModel::setCname(const fd::Value& v) {
    if (!isUsableText(v)) return;
    cname = applyjob = applyposition = v.get<std::string>();
}

void JobResumeModel::setBus(const fd::Value& v) {
    if (!isUsableText(v)) return;
    bus = business = v.get<std::string>();
}

// Takes only texts; a number under this key is ignored. It comes after distance and grab_distance
// in the table, so a usable value overrides both.
void JobResumeModel::setDis(const fd::Value& v) {
    if (!isUsableText(v)) return;
    dis = grab_distance = v.get<std::string>();
    distance = ValueReading::textLongLongValue(*dis);
}

// 4 is folded into 1, whether it came as a number or as a text; other values are stored as they
// are.
void JobResumeModel::setIsinvite(const fd::Value& v) {
    if (!v.is_null() && isScalar(v) && ValueReading::longLongValue(v) == 4) isinvite = 1;
    else storeNumber(isinvite, v);
}

// Copies a chosen set of fields: those not named here, such as date, status and cname, keep the
// defaults of a new record. Flags that were unset become 0 in the copy, because a null reads as 0.
std::shared_ptr<JobResumeModel> JobResumeModel::copy() const {
    auto c = std::make_shared<JobResumeModel>();
    c->setResumeid(valueOf(resumeid));
    c->name = name;
    c->setSex(valueOf(sex));
    c->age = age;
    c->phone = phone;
    c->experience = experience;
    c->currentposition = currentposition;
    c->setApplyposition(valueOf(applyposition));
    c->setApplypositionid(valueOf(applypositionid));
    c->senddate = senddate;
    c->updatedate = updatedate;
    c->update = update;
    c->educational = educational;
    c->setUrl(valueOf(url));
    c->evaluation = evaluation;
    c->isfree = changeIdToNumber(valueOf(isfree), true);
    c->isdel = changeIdToNumber(valueOf(isdel), true);
    c->type = type;
    c->setId(valueOf(id));
    c->isread = changeIdToNumber(valueOf(isread), true);
    c->business = business;
    c->sortid = changeIdToNumber(valueOf(sortid), false);
    c->setRuserid(valueOf(ruserid));
    c->isTessPushed = changeIdToNumber(valueOf(isTessPushed), true);
    // Has to follow setSex, which derives its own text: an unset sex would read as 0 and leave "女"
    // in the copy.
    c->sexStr = sexStr;
    c->setResumeurl(valueOf(resumeurl));
    c->focusjob = focusjob;
    c->position = position;
    c->distance = distance;
    c->isresume = changeIdToNumber(valueOf(isresume), true);
    c->isonline = changeIdToNumber(valueOf(isonline), true);
    c->isdownload = changeIdToNumber(valueOf(isdownload), true);
    c->ispush = changeIdToNumber(valueOf(ispush), true);
    c->setApplyjob(valueOf(applyjob));
    c->setApplyjobid(valueOf(applyjobid));
    // Runs after setId and setRuserid, which both rewrite uid. With uid "007", setRuserid leaves
    // "7", and this call restores "007".
    c->setUid(valueOf(uid));
    c->isSelected = isSelected;
    c->servertime = servertime;
    c->validposition = changeIdToNumber(valueOf(validposition), false);
    return c;
}

// An exact text comparison, so a date that also carries a time, or is written another way, comes
// back unchanged, as does an empty one.
std::string JobResumeModel::isToday(const std::string& date) {
    return date == DateAdditions::dateFormatString(fd::clock().now(), "yyyy-MM-dd") ? "今天" : date;
}

std::shared_ptr<JobResumeCellDataModel> JobResumeModel::toSwithSendPageDataStructWithTye(int kind) {
    auto row = std::make_shared<JobResumeCellDataModel>();
    // A deleted résumé gets the closed row before anything else is read, whatever the kind.
    if (isdel.value_or(0) == 1) return resumeCloseWithModel(row);
    row->deliverName = name;
    std::string position = applyposition.value_or("");
    if (kind == 1) {
        bool free = isfree.value_or(0) == 1;
        // Changes the record itself, not just the row: after this call the résumé's own type is 3.
        if (free) type = 3;
        row->date = senddate.value_or("");
        row->deliverNameLast = free ? "赠送简历" : "投递简历";
        row->thiInfo = "应聘职位：" + position;
    } else if (kind == 2 || kind == 3) {
        row->deliverNameLast = isToday(updatedate.value_or(""));
        row->thiInfo = "求职意向：" + position;
    }
    // Each part brings its own trailing slash and the last one is cut off at the end: business
    // "IT" and age 25 build "IT/25/", which becomes "IT/25". With no parts secInfo stays unset,
    // which also keeps the size from going below zero.
    std::string summary;
    if (business && !business->empty()) summary += *business + "/";
    if (sexStr && !sexStr->empty()) summary += *sexStr + "/";
    if (age) summary += std::to_string(*age) + "/";
    if (educational && !educational->empty()) summary += *educational + "/";
    if (!summary.empty()) row->secInfo = summary.substr(0, summary.size() - 1);
    row->type = 1;
    row->imgName = "job_callphone_normal";
    row->isRead = isread.value_or(0) == 1;
    row->phone = phone;
    return row;
}

std::shared_ptr<JobResumeCellDataModel> JobResumeModel::resumeCloseWithModel(
    std::shared_ptr<JobResumeCellDataModel> row) const {
    if (!row) return row;
    *row = JobResumeCellDataModel();
    // Row type 2 marks the closed form, against 1 for an ordinary row. The row was replaced just
    // before because initWithType leaves curIndex and phone, which a reused row could still carry.
    row->initWithType(2, name, std::nullopt,
                      fd::Bundle::main().localizedString("job_seekerSend_close_resume", ""), std::nullopt,
                      std::nullopt, std::nullopt, false);
    return row;
}

// A second list of the fields beside kSetters. The fill in this class uses kSetters alone, so a
// new field added only here would not be read from a dictionary.
void JobResumeModel::declareFields(Fields& f) const {
    f("rid", &Model::rid);
    f("resumeid", &Model::resumeid);
    f("name", &Model::name);
    f("sex", &Model::sex);
    f("age", &Model::age);
    f("phone", &Model::phone);
    f("experience", &Model::experience);
    f("currentposition", &Model::currentposition);
    f("applyposition", &Model::applyposition);
    f("applypositionid", &Model::applypositionid);
    f("senddate", &Model::senddate);
    f("updatedate", &Model::updatedate);
    f("update", &Model::update);
    f("date", &Model::date);
    f("servertime", &Model::servertime);
    f("educational", &Model::educational);
    f("url", &Model::url);
    f("evaluation", &Model::evaluation);
    f("isdel", &Model::isdel);
    f("isfree", &Model::isfree);
    f("type", &Model::type);
    f("id", &Model::id);
    f("isread", &Model::isread);
    f("business", &Model::business);
    f("sortid", &Model::sortid);
    f("ruserid", &Model::ruserid);
    f("isTessPushed", &Model::isTessPushed);
    f("entphone", &Model::entphone);
    f("sexStr", &Model::sexStr);
    f("resumeurl", &Model::resumeurl);
    f("focusjob", &Model::focusjob);
    f("position", &Model::position);
    f("distance", &Model::distance);
    f("isresume", &Model::isresume);
    f("isonline", &Model::isonline);
    f("ispush", &Model::ispush);
    f("isdownload", &Model::isdownload);
    f("applyjob", &Model::applyjob);
    f("applyjobid", &Model::applyjobid);
    f("uid", &Model::uid);
    f("isSelected", &Model::isSelected);
    f("num", &Model::num);
    f("meters", &Model::meters);
    f("infoid", &Model::infoid);
    f("status", &Model::status);
    f("sortStatus", &Model::sortStatus);
    f("grab_distance", &Model::grab_distance);
    f("matching", &Model::matching);
    f("lineType", &Model::lineType);
    f("robtime", &Model::robtime);
    f("jid", &Model::jid);
    f("jname", &Model::jname);
    f("cname", &Model::cname);
    f("cid", &Model::cid);
    f("isdate", &Model::isdate);
    f("sourcetype", &Model::sourcetype);
    f("bus", &Model::bus);
    f("pos", &Model::pos);
    f("edu", &Model::edu);
    f("exp", &Model::exp);
    f("dis", &Model::dis);
    f("validposition", &Model::validposition);
    f("imageUrl", &Model::imageUrl);
    f("idsal", &Model::idsal);
    f("hometown", &Model::hometown);
    f("isinvite", &Model::isinvite);
    f("local", &Model::local);
    f("image", &Model::image);
    f("enter", &Model::enter);
    f("kfphone", &Model::kfphone);
    f("time", &Model::time);
    f("did", &Model::did);
}
