#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Records whose names live in a map, as the membership records keep them.
struct NamedRecords {
    peer::CompanyRecords records;
    std::map<uint64_t, std::string> names;
    NamedRecords() {
        records.setNames([this](uint64_t uid) { return names.count(uid) ? names.at(uid) : std::string(); },
                         [this](uint64_t uid, const std::string& name) { names[uid] = name; });
    }
};

// The share of nine fields filled, photos not counted: the sample lacks nature, size, welfare and
// introduction; the complete profile has them, with their names.
TEST(CompanyRecords, CompletenessCountsNineFieldsAndNotThePhotos) {
    EXPECT_EQ(peer::CompanyRecords::completeness(Json::object()), 0);
    EXPECT_EQ(peer::CompanyRecords::completeness(peer::CompanyRecords::sampleProfile()), 55);
    const Json complete = peer::CompanyRecords::completeProfile();
    EXPECT_EQ(peer::CompanyRecords::completeness(complete), 100);
    EXPECT_EQ(complete.value("property", ""), "私营企业");
    EXPECT_EQ(complete.value("size", ""), "10-49人");
    EXPECT_EQ(complete.value("welfare", ""), "五险一金|包吃");
    Json photos = peer::CompanyRecords::sampleProfile();
    photos["urls"] = "/userauth/pp/a.jpg|门面|";
    EXPECT_EQ(peer::CompanyRecords::completeness(photos), 55);
}

// The name is the membership's: answered with the record, renamed by a form, never kept apart;
// an account given no record has the sample, one given an empty record nothing but its name.
TEST(CompanyRecords, TheNameIsTheMembershipsAndEachAccountHasItsRecord) {
    NamedRecords named;
    named.names[1] = "京味餐饮有限公司";
    EXPECT_EQ(named.records.profile(1).value("companyname", ""), "京味餐饮有限公司");
    EXPECT_EQ(named.records.completeness(1), 55);
    EXPECT_FALSE(named.records.profile(2).contains("companyname"));

    named.records.setProfile(2, Json::object());
    EXPECT_EQ(named.records.completeness(2), 0);
    const Json updated = *named.records.update(2, {{"companyname", "好又多超市"}, {"entname", "好又多超市"},
                                                  {"address", "国贸大街1号"}, {"cityid", "1"}, {"localid", "1142"},
                                                  {"sqid", "114202"}, {"typeid", "2"}, {"appmac", "x"}});
    EXPECT_EQ(named.names[2], "好又多超市");
    EXPECT_EQ(updated.value("companyname", ""), "好又多超市");
    EXPECT_EQ(updated.value("type", ""), "超市");
    EXPECT_EQ(updated.value("cityname", ""), "北京");
    EXPECT_EQ(updated.value("plocalid", ""), "1142");
    EXPECT_EQ(updated.value("plocalname", ""), "朝阳");
    EXPECT_EQ(updated.value("sqname", ""), "三里屯");
    EXPECT_FALSE(updated.contains("appmac"));
    EXPECT_FALSE(updated.contains("entname"));
    EXPECT_EQ(updated.value("companyper", int64_t(-1)), 22);
    // Renamed in the membership, the record follows; an empty name renames nothing.
    named.names[2] = "好又多便利店";
    EXPECT_EQ(named.records.profile(2).value("companyname", ""), "好又多便利店");
    named.records.update(2, {{"companyname", ""}});
    EXPECT_EQ(named.names[2], "好又多便利店");
    // Set back to none, the account has the sample again.
    named.records.setProfile(2, nullptr);
    EXPECT_EQ(named.records.completeness(2), 55);
}

// An update keeps the fields the company record has and none of the made-up keys beside them;
// one with a field longer than it may be keeps nothing at all, in memory or in the file.
TEST(CompanyRecords, AnUpdateKeepsOnlyTheRecordsFieldsEachWithinItsLength) {
    TestFolder folder("company-record-fields");
    auto store = peer::PeerStore::open((folder.path() / "peers.sqlite").string()).store;
    ASSERT_TRUE(store);
    NamedRecords named;
    named.records.keepIn(store);
    peer::CompanyRecords::Form form{{"summary", "社区超市"}, {"contast", "李经理"}};
    for (int i = 0; i < 1000; ++i) form.emplace_back("made-up-" + std::to_string(i), std::string(100, 'x'));
    const auto updated = named.records.update(3, form);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->value("summary", ""), "社区超市");
    EXPECT_EQ(updated->value("contast", ""), "李经理");
    const auto kept = store->read("company", "3");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find("made-up"), std::string::npos);
    EXPECT_LT(kept->size(), 1000u);

    const struct {
        const char* key;
        size_t length;
    } tooLong[] = {{"summary", 64 * 1024 + 1}, {"contast", 257}, {"typeid", 65}, {"urls", 64 * 1024 + 1}};
    for (const auto& c : tooLong) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(named.records.update(3, {{"address", "新地址"}, {c.key, std::string(c.length, '1')}}));
        EXPECT_EQ(store->read("company", "3"), kept);
        EXPECT_EQ(named.records.profile(3).value("summary", ""), "社区超市");
    }
}

}  // namespace
