/*
 * Pins down how a resume record reads the server's loosely typed JSON and what it hands on from
 * there. Setting one key can fill several fields, as many go by more than one name, and the same
 * value may be read differently as a number and as text. The later tests build on that: they check
 * which fields a copy keeps and how a record turns into a list row for a given kind of page. No
 * server or screen is involved.
 */
#include "RecruitingFixture.h"

#include "base/DateAdditions.h"
#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"

using fd::Value;

namespace {
// Goes through the dictionary initializer, so the fields are set by the conversions under test and
// not assigned directly.
std::shared_ptr<JobResumeModel> fromJson(const char* json) { return JobResumeModel::initWithDictionary(Value::parse(json)); }
}  // namespace

class ResumeRecordTest : public RecruitingTest {};

// A table of small records, each showing one conversion. The same input often appears as a number
// and as text, because the two take different ways.
TEST_F(ResumeRecordTest, FlagsIdsAndAliasesConvertAsTheSettersSay) {
    struct Case {
        // Flags as text: "0", "false" and a quoted "0" give 0, while other text gives 1, even "2"
        // or an empty string. A number is mostly kept, so sex 2 stays 2 and has no wording;
        // isinvite 4, however, becomes 1 while 3 stays.
        const char* json;
        std::function<void(const JobResumeModel&)> check;
    };
    // Where two names of one field are given, the one written last in these cases wins: id 7,
    // ruserid 8 and uid "9" end as 9. Distances count only as text: 350 as a number is ignored,
    // and so are "null", "(null)" and an empty text. Numbers are read from the front of a text, so
    // "1.5km" gives 1 and "123abc" gives 123.
    const Case cases[] = {
        {R"j({})j", [](auto& m) { EXPECT_EQ(m.type, 0); }},
        {R"j({"type":null})j", [](auto& m) { EXPECT_EQ(m.type, 0); }},
        {R"j({"type":5})j", [](auto& m) { EXPECT_EQ(m.type, 5); }},
        {R"j({"sex":"1"})j", [](auto& m) { EXPECT_EQ(m.sex, 1); EXPECT_EQ(m.sexStr, "男"); }},
        {R"j({"sex":"0"})j", [](auto& m) { EXPECT_EQ(m.sex, 0); EXPECT_EQ(m.sexStr, "女"); }},
        {R"j({"sex":"false"})j", [](auto& m) { EXPECT_EQ(m.sex, 0); EXPECT_EQ(m.sexStr, "女"); }},
        {R"j({"sex":"\"0\""})j", [](auto& m) { EXPECT_EQ(m.sex, 0); EXPECT_EQ(m.sexStr, "女"); }},
        {R"j({"sex":2})j", [](auto& m) { EXPECT_EQ(m.sex, 2); EXPECT_EQ(m.sexStr, ""); }},
        {R"j({"sex":"2"})j", [](auto& m) { EXPECT_EQ(m.sex, 1); EXPECT_EQ(m.sexStr, "男"); }},
        {R"j({"sex":""})j", [](auto& m) { EXPECT_EQ(m.sex, 1); EXPECT_EQ(m.sexStr, "男"); }},
        {R"j({"sex":1,"sexStr":"M"})j", [](auto& m) { EXPECT_EQ(m.sexStr, "M"); }},
        {R"j({"ruserid":"13800000000"})j", [](auto& m) { EXPECT_EQ(m.ruserid, 13800000000LL); EXPECT_EQ(m.uid, "13800000000"); }},
        {R"j({"uid":12})j", [](auto& m) { EXPECT_EQ(m.uid, "12"); EXPECT_EQ(m.ruserid, 12); }},
        {R"j({"id":0})j", [](auto& m) { EXPECT_FALSE(m.uid); EXPECT_FALSE(m.ruserid); EXPECT_EQ(m.id, 0); }},
        {R"j({"id":7,"ruserid":8})j", [](auto& m) { EXPECT_EQ(m.ruserid, 8); EXPECT_EQ(m.uid, "8"); }},
        {R"j({"id":7,"ruserid":8,"uid":"9"})j", [](auto& m) { EXPECT_EQ(m.ruserid, 9); EXPECT_EQ(m.uid, "9"); }},
        {R"j({"rid":3,"resumeid":"4"})j", [](auto& m) { EXPECT_EQ(m.rid, 4); EXPECT_EQ(m.resumeid, 4); }},
        {R"j({"url":"a","resumeurl":"b"})j", [](auto& m) { EXPECT_EQ(m.url, "b"); EXPECT_EQ(m.resumeurl, "b"); }},
        {R"j({"dis":"null"})j", [](auto& m) { EXPECT_FALSE(m.dis); EXPECT_FALSE(m.distance); }},
        {R"j({"dis":"NULL"})j", [](auto& m) { EXPECT_FALSE(m.dis); }},
        {R"j({"dis":"(null)"})j", [](auto& m) { EXPECT_FALSE(m.dis); }},
        {R"j({"dis":""})j", [](auto& m) { EXPECT_FALSE(m.dis); }},
        {R"j({"dis":350})j", [](auto& m) { EXPECT_FALSE(m.dis); EXPECT_FALSE(m.distance); }},
        {R"j({"dis":"350"})j", [](auto& m) { EXPECT_EQ(m.dis, "350"); EXPECT_EQ(m.grab_distance, "350"); EXPECT_EQ(m.distance, 350); }},
        {R"j({"distance":"1.5km"})j", [](auto& m) { EXPECT_EQ(m.grab_distance, "1.5km"); EXPECT_EQ(m.distance, 1); }},
        {R"j({"applyposition":"a","cname":"司机"})j",
         [](auto& m) { EXPECT_EQ(m.cname, "司机"); EXPECT_EQ(m.applyjob, "司机"); EXPECT_EQ(m.applyposition, "司机"); }},
        {R"j({"applyposition":"a","cname":"Null"})j", [](auto& m) { EXPECT_FALSE(m.cname); EXPECT_EQ(m.applyjob, "a"); }},
        {R"j({"business":"b","bus":"望京"})j", [](auto& m) { EXPECT_EQ(m.business, "望京"); EXPECT_EQ(m.bus, "望京"); }},
        {R"j({"applyjobid":123})j", [](auto& m) {
             // One key fills all three names, and the number becomes text on the way.
             EXPECT_EQ(m.applyjobid, "123"); EXPECT_EQ(m.applypositionid, "123"); EXPECT_EQ(m.jid, "123"); }},
        {R"j({"applyjobid":123,"jid":9})j", [](auto& m) {
             // The names are not equal partners: jid also changes applyjobid, but applypositionid
             // keeps the 123 set before.
             EXPECT_EQ(m.jid, "9"); EXPECT_EQ(m.applyjobid, "9"); EXPECT_EQ(m.applypositionid, "123"); }},
        {R"j({"isinvite":4})j", [](auto& m) { EXPECT_EQ(m.isinvite, 1); }},
        {R"j({"isinvite":"4"})j", [](auto& m) { EXPECT_EQ(m.isinvite, 1); }},
        {R"j({"isinvite":3})j", [](auto& m) { EXPECT_EQ(m.isinvite, 3); }},
        {R"j({"isread":"true","isdel":"\"1\"","isfree":2})j", [](auto& m) {
             // Text is reduced to 0 or 1, quotes included, while the number 2 is kept as it is.
             EXPECT_EQ(m.isread, 1); EXPECT_EQ(m.isdel, 1); EXPECT_EQ(m.isfree, 2); }},
        {R"j({"sortid":"123abc"})j", [](auto& m) { EXPECT_EQ(m.sortid, 123); }},
        {R"j({"sortid":"abc"})j", [](auto& m) { EXPECT_EQ(m.sortid, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(*fromJson(c.json));
    }
}

// Null is treated in two ways: an id keeps its value, a flag is set to 0.
TEST_F(ResumeRecordTest, SettingNothingChangesIdsAndStoresZeroFlags) {
    auto m = fromJson(R"j({"uid":"55","sex":1})j");
    m->setUid(Value());
    m->setRuserid(Value());
    EXPECT_EQ(m->uid, "55");
    // The number came from the uid "55" when the record was read, and neither null setter has
    // undone it.
    EXPECT_EQ(m->ruserid, 55);
    m->setSex(Value());
    EXPECT_EQ(m->sex, 0);
    // The wording follows the flag, so clearing the sex does not leave it blank but reads 女.
    EXPECT_EQ(m->sexStr, "女");
    EXPECT_TRUE(m->setValueForKey("isdownload", Value()));
    EXPECT_EQ(m->isdownload, 0);
    // An unknown key is reported by the result and not by an exception.
    EXPECT_FALSE(m->setValueForKey("nosuchfield", 1));
}

// A copy is partial. Code that works on one must not count on the position name, the distance
// texts or the home town being there.
TEST_F(ResumeRecordTest, CopyCarriesItsFieldsAndNotTheOthers) {
    auto m = fromJson(R"j({"resumeid":4,"name":"张三","currentposition":"厨师","isread":1,"cname":"司机",
                          "dis":"350","hometown":"成都","uid":"77","applyjobid":5,"isSelected":true})j");
    auto c = m->copy();
    EXPECT_NE(c.get(), m.get());
    EXPECT_EQ(c->currentposition, "厨师");
    EXPECT_EQ(c->isread, 1);
    // Only resumeid was given; the copy has its other name filled as well.
    EXPECT_EQ(c->rid, 4);
    EXPECT_EQ(c->ruserid, 77);
    EXPECT_EQ(c->jid, "5");
    EXPECT_EQ(c->applypositionid, "5");
    EXPECT_TRUE(c->isSelected);
    // The position survives under this name although cname itself is not copied: setting cname on
    // the source had written it here too.
    EXPECT_EQ(c->applyjob, "司机");
    EXPECT_FALSE(c->cname);
    EXPECT_FALSE(c->dis);
    EXPECT_FALSE(c->hometown);
    EXPECT_FALSE(c->grab_distance);
}

TEST_F(ResumeRecordTest, ListRowsByKind) {
    // Taken from the program's own clock in the form the records use, so that the date below
    // counts as today.
    std::string today = DateAdditions::dateFormatString(fd::clock().now(), "yyyy-MM-dd");
    auto free = fromJson(R"j({"name":"李四","isfree":1,"senddate":"2014-05-01","applyposition":"服务员",
                             "business":"餐饮","sex":0,"age":22,"educational":"高中","phone":"13800000000","isread":1})j");
    auto row = free->toSwithSendPageDataStructWithTye(1);
    EXPECT_EQ(row->type, 1);
    EXPECT_EQ(row->deliverName, "李四");
    EXPECT_EQ(row->deliverNameLast, "赠送简历");
    EXPECT_EQ(row->thiInfo, "应聘职位：服务员");
    EXPECT_EQ(row->secInfo, "餐饮/女/22/高中");
    EXPECT_EQ(row->date, "2014-05-01");
    EXPECT_EQ(row->imgName, "job_callphone_normal");
    EXPECT_TRUE(row->isRead);
    EXPECT_EQ(row->phone, "13800000000");
    // Building the row also changes the record: its JSON named no type, yet it is 3 afterwards.
    EXPECT_EQ(free->type, 3);

    // Built as a value and not from JSON text because the date is known only at run time.
    auto downloaded = JobResumeModel::initWithDictionary(
        Value{{"name", "王五"}, {"updatedate", today}, {"applyposition", "厨师"}, {"age", 0}});
    row = downloaded->toSwithSendPageDataStructWithTye(2);
    EXPECT_EQ(row->deliverNameLast, "今天");
    // Kind 2 words the position as what the person is looking for; kind 1 above words it as what
    // was applied for.
    EXPECT_EQ(row->thiInfo, "求职意向：厨师");
    // An age of 0 counts as given and is shown, while the missing parts leave no empty slashes.
    // With no part at all, as in the bare record below, the line is absent.
    EXPECT_EQ(row->secInfo, "0");
    // For this kind the date stands beside the name instead: today's as 今天, an older one as it
    // came.
    EXPECT_FALSE(row->date);
    EXPECT_EQ(downloaded->toSwithSendPageDataStructWithTye(3)->deliverNameLast, "今天");
    EXPECT_EQ(fromJson(R"j({"updatedate":"2001-01-01"})j")->toSwithSendPageDataStructWithTye(2)->deliverNameLast,
              "2001-01-01");

    auto bare = fromJson(R"j({"name":"赵六"})j")->toSwithSendPageDataStructWithTye(1);
    EXPECT_FALSE(bare->secInfo);
    // Without isfree the same kind reads as a delivered resume and not as a free one.
    EXPECT_EQ(bare->deliverNameLast, "投递简历");
    // An unknown kind still gets its line of details, but neither a label nor a position.
    auto other = fromJson(R"j({"name":"赵六","age":3})j")->toSwithSendPageDataStructWithTye(7);
    EXPECT_FALSE(other->deliverNameLast);
    EXPECT_FALSE(other->thiInfo);
    EXPECT_EQ(other->secInfo, "3");

    // Being closed outweighs the kind. The row keeps the name and gives some notice, but phone,
    // picture, date and read mark are left out even though the record has a phone and is read.
    for (int kind : {1, 2, 3}) {
        auto closed = fromJson(R"j({"name":"孙七","isdel":"1","phone":"1","isread":1,"isfree":1})j")
                          ->toSwithSendPageDataStructWithTye(kind);
        EXPECT_EQ(closed->type, 2);
        EXPECT_EQ(closed->deliverName, "孙七");
        EXPECT_FALSE(closed->secInfo->empty());
        EXPECT_FALSE(closed->thiInfo);
        EXPECT_FALSE(closed->imgName);
        EXPECT_FALSE(closed->date);
        EXPECT_FALSE(closed->phone);
        EXPECT_FALSE(closed->isRead);
    }
}
