/*
 * Checks how accounts are stored: remembered logins and social accounts in the shared database,
 * and the local user's settings row in the private one. Most tests write model objects through a
 * table proxy and read them back through the same proxy; the password test also opens the database
 * file and scans the files on disk. The last two tests work on the settings model alone, on its
 * packed sound flags and its quiet time, which depends on the fixture's clock and the device's
 * time zone.
 */
#include "StorageFixture.h"

#include "foundation/TimeZone.h"
#include "services/Keychain.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"

#include <fstream>
#include <iterator>

class AccountsTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The base SetUp has to come first: it prepares the storage environment in which the
        // shared database is created.
        shared_ = IMPublicDatabaseManageObject::create();
    }

    static IMDataBaseUserInfoModelObject account(const std::string& name, double time, const std::string& password) {
        IMDataBaseUserInfoModelObject a;
        a.account = name;
        a.passWord = password;
        a.time = time;
        a.isrememberpassword = true;
        a.industryid = 4;
        return a;
    }

    // Binary mode keeps the bytes as they are on disk, so a search also works on database files. A
    // file that cannot be opened reads as an empty string.
    std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<IMPublicDatabaseManageObject> shared_;
};

// The account name is the key: the second "alice" replaces the first, so three stores leave two
// rows, ordered by time as alice (3) and bob (2). The new password holds both kinds of quote,
// which would break a statement built by joining strings.
TEST_F(AccountsTest, AccountsComeBackNewestFirstWithTheirPasswords) {
    auto& proxy = *shared_->infoProxy;
    EXPECT_TRUE(proxy.check_userinfo().empty());
    auto a1 = account("alice", 1, "pw-a1");
    auto b = account("bob", 2, "pw-b");
    auto a3 = account("alice", 3, "pw-a3'\"");
    ASSERT_TRUE(proxy.updata_userinfo(&a1));
    ASSERT_TRUE(proxy.updata_userinfo(&b));
    ASSERT_TRUE(proxy.updata_userinfo(&a3));
    auto rows = proxy.check_userinfo();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0]->account, "alice");
    EXPECT_EQ(*rows[0]->passWord, "pw-a3'\"");
    EXPECT_EQ(*rows[1]->passWord, "pw-b");

    auto noPassword = account("carol", 4, "");
    // A null password is refused, as is a null row; the proxy reports both by returning false.
    noPassword.passWord.reset();
    EXPECT_FALSE(proxy.updata_userinfo(&noPassword));
    EXPECT_FALSE(proxy.updata_userinfo(nullptr));
}

TEST_F(AccountsTest, NoPasswordIsStoredInTheClear) {
    auto a = account("alice", 1, "very-secret-password");
    ASSERT_TRUE(shared_->infoProxy->updata_userinfo(&a));
    // Drops the test's own reference to the database manager before the files are read. The scan
    // covers the whole home, so a copy in a side file such as a journal would be found too.
    shared_.reset();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(fileBytes(entry.path().string()).find("very-secret-password"), std::string::npos) << entry.path();
    }
    // Reads the column directly, past the proxy. The password that check_userinfo() hands back is
    // therefore not taken from this column, which is empty or NULL.
    SqliteDatabase db(documentsFile("ORMEL"));
    ASSERT_TRUE(db.open());
    auto rs = db.executeQuery("SELECT password FROM userinfo");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->stringForColumn("password").value_or(""), "");
}

// updateAutoLogin() changes the flag on a row that already exists. The remembered password must
// survive it, otherwise the next automatic login would have nothing to send.
TEST_F(AccountsTest, AutoLoginFollowsTheLoginAndLogout) {
    auto& proxy = *shared_->infoProxy;
    auto a = account("alice", 1, "pw");
    ASSERT_TRUE(proxy.updata_userinfo(&a));
    a.isautologin = true;
    ASSERT_TRUE(proxy.updateAutoLogin(&a));
    auto first = proxy.check_userinfo().front();
    EXPECT_TRUE(first->isautologin && first->isrememberpassword && !first->passWord->empty());
    // The row was stored with industry 4 by account(), so reading 2 below shows that this update
    // reached the table.
    a.industryid = 2;
    ASSERT_TRUE(proxy.updateChooseIndustry(&a));
    a.isautologin = false;
    ASSERT_TRUE(proxy.updateAutoLogin(&a));
    first = proxy.check_userinfo().front();
    EXPECT_FALSE(first->isautologin);
    EXPECT_EQ(first->industryid, 2);
    auto unknown = account("nobody", 1, "x");
    EXPECT_TRUE(proxy.updateAutoLogin(&unknown));  // no row matched: still YES
}

TEST_F(AccountsTest, IndustryListInTheLoginsOrder) {
    auto list = IMDataBaseUseInfoTabProxy::getIndustryData();
    ASSERT_EQ(list.size(), 5u);
    // The list keeps a fixed order with id 4 in front; sorting it by id would fail here.
    const int ids[] = {4, 0, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list[i]["IndustryId"].get<int>(), ids[i]);
        EXPECT_TRUE(list[i]["IndustryName"].is_string());
    }
}

// Eight rows get times 100 to 107 and types that cycle through 1, 2 and 3, so "u0" has type 1 and
// is the oldest. A lookup that searched only a short list of recent rows would miss it.
TEST_F(AccountsTest, SocialAccountsAreFoundWhateverTheirAge) {
    auto& proxy = *shared_->info3rdProxy;
    for (int i = 0; i < 8; ++i) {
        IMDB3rdUserinfoModelObject row;
        row.uid3rd = "u" + std::to_string(i);
        row.type3rd = 1 + i % 3;
        row.time = 100 + i;
        ASSERT_TRUE(proxy.updata_3rdUserinfo(&row));
    }
    auto oldest = proxy.check_userinfoByUid("u0", 1);  // the eighth newest
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->time, 100);
    // The uid and the type form the key together: "u0" exists with type 1 but not with type 2. On
    // the next line the quotes are part of the uid being looked for, so no row matches.
    EXPECT_EQ(proxy.check_userinfoByUid("u0", 2), nullptr);
    EXPECT_EQ(proxy.check_userinfoByUid("u0' OR '1'='1", 1), nullptr);

    oldest->isautologin = true;
    ASSERT_TRUE(proxy.updateAutoLogin(oldest.get()));
    EXPECT_TRUE(proxy.check_userinfoByUid("u0", 1)->isautologin);
    ASSERT_TRUE(proxy.delete_userinfoByUid("u0", 1));
    EXPECT_EQ(proxy.check_userinfoByUid("u0", 1), nullptr);
    // One of eight rows is gone; the newest is still "u7", stored with time 100 + 7.
    EXPECT_EQ(proxy.check_userinfo().size(), 7u);
    EXPECT_EQ(proxy.check_userinfo().front()->time, 107);
}

TEST_F(AccountsTest, LocalUserRowsAndTheirRepair) {
    // The login comes before the private manager is created, because that database belongs to the
    // logged-in user.
    login(55);
    auto manager = IMPrivateDatabaseManageObject::create();
    auto& proxy = *manager->localUserProxy;
    EXPECT_FALSE(proxy.check_isin_localuser("55"));

    IMDataBaseLocalUserModelObject row;
    row.uid = 55;
    row.account = "me";
    // A row stored without reserve1 reads back with the default "29", so callers can rely on the
    // flags being present.
    row.reserve1.reset();
    ASSERT_TRUE(proxy.insert_localuser(&row));
    EXPECT_FALSE(proxy.insert_localuser(&row));  // plain insert
    EXPECT_TRUE(proxy.check_isin_localuser("55"));
    EXPECT_EQ(*proxy.query_localuser("55")->reserve1, "29");

    // An update needs one value for each column, at least one column, and names that are real
    // columns. The third call passes SQL text as a name and is refused, since names cannot be
    // bound as parameters the way values can.
    EXPECT_FALSE(proxy.update_localuser("55", {"isopensound", "reserve1"}, fd::Value::array({0})));
    EXPECT_FALSE(proxy.update_localuser("55", {}, fd::Value::array()));
    EXPECT_FALSE(proxy.update_localuser("55", {"account = 'x', uid"}, fd::Value::array({1})));
    ASSERT_TRUE(proxy.update_localuser("55", {"isopensound", "reserve1"}, fd::Value::array({0, "13"})));
    auto stored = proxy.query_localuser("55");
    EXPECT_FALSE(stored->isopensound);
    // Columns that the update did not name keep their defaults.
    EXPECT_TRUE(stored->isopenvibrate);
    EXPECT_EQ(*stored->reserve1, "13");
    EXPECT_EQ(*stored->donotdisturbtime, "1|22:00|08:00");
    EXPECT_EQ(*stored->uid, 55);
}

// The expected values fit one bit per industry id, kept as decimal text. The default 29 is 16 + 8
// + 4 + 1, with only industry 1 off: turning 4 off gives 29 - 16 = 13, and turning 1 on gives 29 +
// 2 = 31. Ids 7 and -1 are outside the range and change nothing.
TEST_F(AccountsTest, VisitorSoundFlags) {
    struct Case {
        bool on;
        int industry;
        const char* result;
    } cases[] = {{false, 4, "13"}, {true, 1, "31"}, {true, 7, "29"}, {false, -1, "29"}};
    for (const auto& c : cases) {
        IMDataBaseLocalUserModelObject row;
        row.setVisterSoundFlagWithIndustryId(c.on, c.industry);
        EXPECT_EQ(*row.reserve1, c.result) << c.industry;
    }
    IMDataBaseLocalUserModelObject row;
    EXPECT_TRUE(row.visterSoundIsOpenedWithIndystryId(0));
    EXPECT_FALSE(row.visterSoundIsOpenedWithIndystryId(1));
    // An id outside the range reads as off.
    EXPECT_FALSE(row.visterSoundIsOpenedWithIndystryId(9));
}

// The default range is 22:00 to 08:00 with both ends quiet, so sound returns at 08:01. The start
// is later than the end, so a plain "start <= now <= end" test would never match; 23:30 and 00:00
// cover the two sides of midnight.
TEST_F(AccountsTest, QuietTimeRunsAcrossMidnight) {
    IMDataBaseLocalUserModelObject row;
    struct Case {
        const char* time;
        bool allowed;
    } cases[] = {{"21:59", true}, {"08:01", true}, {"22:00", false}, {"23:30", false}, {"00:00", false}, {"08:00", false}};
    for (const auto& c : cases) {
        auto state = row.phoneStateAtMinute(IMDataBaseLocalUserModelObject::stringToTimeInt(c.time));
        EXPECT_EQ(state.sound, c.allowed) << c.time;
        EXPECT_EQ(state.vibrate, c.allowed) << c.time;
    }
    row.setDonotDisturbtimeState(false);
    // Switching off changes only the first field to -1 and keeps the times, so switching on again
    // restores the same range.
    EXPECT_EQ(*row.donotdisturbtime, "-1|22:00|08:00");
    EXPECT_FALSE(row.donotDisturbtimeState());
    // 23 * 60 is 23:00, inside the range, yet sound is allowed because the quiet time is off.
    EXPECT_TRUE(row.phoneStateAtMinute(23 * 60).sound);
    row.setDonotDisturbtimeState(true);
    EXPECT_EQ(*row.donotdisturbtime, "1|22:00|08:00");

    // The device's clock: 1700000000 is 06:13 in China, inside the quiet time.
    EXPECT_FALSE(row.currentPhoneState().sound);
    clock_->setTimeOnly(1'700'000'000 + 3 * 3600);  // 09:13
    EXPECT_TRUE(row.currentPhoneState().sound);
    // The same instant is 01:13 in UTC: the time is read in the device's zone of the moment.
    fd::TimeZone::setDevice(fd::TimeZone::utc());
    EXPECT_FALSE(row.currentPhoneState().sound);
    // The clock has not moved; back in China's zone the same instant reads 09:13 again, outside
    // the range.
    fd::TimeZone::setDevice(fd::TimeZone::china());
    EXPECT_TRUE(row.currentPhoneState().sound);
}
