/*
 * Tests how the database managers open their files and tables: one shared file, ORMEL, and one
 * file per user, named by user id or 0 when nobody is logged in. Creating a manager opens the file
 * and makes the tables, taking user and industry from the shared user state at that moment, so
 * tests set these first. Other tests cover the first-install mark, the keeper that drops its
 * manager when the user changes, files that cannot be opened, and access rights.
 */
#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseKeeper.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"

#include <filesystem>
#include <fstream>

namespace {

// Compared for equality, so a table added to the shared file must be added here too.
const std::set<std::string> kSharedTables = {"userinfo", "serverlist", "keyvalues", "serveriplist", "userinfo3rd",
                                             "imlaunchoperationinfo"};

// Fourteen names are fixed. The reply table depends on the industry: jobreply for industry 4,
// fastreply when none has been chosen.
std::set<std::string> perUserTables(const char* replyTable) {
    return {"DeskImageTable", "customers", "follows", "tesselteammsgs", "systemmessage", "remindmessage",
            "contacts", "cloudMsgLog", "localuser", replyTable, "keyvalues", "userrecommend", "headerimgtable",
            "recommendtable", "imoperationinfo"};
}

}  // namespace

using ManagersTest = StorageTest;

TEST_F(ManagersTest, SharedFileHoldsExactlyItsTables) {
    auto manager = IMPublicDatabaseManageObject::create();
    ASSERT_NE(manager->queue(), nullptr);
    EXPECT_EQ(tablesOf("ORMEL"), kSharedTables);
}

TEST_F(ManagersTest, SharedFileTakesTheReportersTableWhenItRegisters) {
    class LogsProxy : public IMDataBaseTableProxy {};
    // The first function makes the proxy, the second its table. Both must be registered before
    // create(), which calls them.
    IMPublicDatabaseManageObject::setLogsProxyFactory(
        {[](auto db, auto queue) { return IMDataBaseTableProxy::initWithDBQueue<LogsProxy>(db, queue); },
         [](IMDataBaseTableProxy& p) { return p.createTabWithSqlStr("imreportlog", "CREATE TABLE IF NOT EXISTS imreportlog(id INTEGER)"); }});
    auto manager = IMPublicDatabaseManageObject::create();
    // The factory is static, so it is cleared here to keep the extra table out of later tests.
    IMPublicDatabaseManageObject::setLogsProxyFactory({});
    ASSERT_NE(manager->logsProxy, nullptr);
    EXPECT_TRUE(tablesOf("ORMEL").count("imreportlog"));
}

TEST_F(ManagersTest, PerUserFileIsNamedZeroWithoutUserAndByIdAfterLogin) {
    auto anonymous = IMPrivateDatabaseManageObject::create();
    EXPECT_TRUE(std::filesystem::exists(documentsFile("0")));
    EXPECT_EQ(tablesOf("0"), perUserTables("fastreply"));

    // The id does not fit in 32 bits, so a shortened one would show up in the file name.
    login(123456789012LL);
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    auto user = IMPrivateDatabaseManageObject::create();
    EXPECT_EQ(user->userId(), 123456789012LL);
    EXPECT_EQ(tablesOf("123456789012"), perUserTables("jobreply"));
    // The manager made before the login still serves file "0".
    EXPECT_EQ(anonymous->userId(), 0);
}

TEST_F(ManagersTest, ChangedIndustryAddsTheOtherReplyTableToTheSameFile) {
    login(7);
    // No industry is chosen yet, so this run creates fastreply. That table stays in the file when
    // the next manager adds jobreply.
    IMPrivateDatabaseManageObject::create();
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    auto second = IMPrivateDatabaseManageObject::create();  // a second manager beside the first works too
    auto tables = tablesOf("7");
    EXPECT_TRUE(tables.count("fastreply"));
    EXPECT_TRUE(tables.count("jobreply"));
}

TEST_F(ManagersTest, FirstInstallIsMarkedOnlyWhenNoSharedFileExists) {
    int marks = 0;
    // The handler is static and refers to the local counter, so it must be removed before this
    // test ends.
    IMDataBaseManageObject::setInstallLogHandler([&] { ++marks; });
    IMPublicDatabaseManageObject::create();
    // The first call has left the file behind, so this one makes no mark.
    IMPublicDatabaseManageObject::create();
    EXPECT_EQ(marks, 1);

    // A file at the older place suppresses the mark as well.
    std::filesystem::remove(documentsFile("ORMEL"));
    auto older = fd::AppFolders::shared().library() + "/Application Support/com.ostrel.tessel/Local Store/";
    std::filesystem::create_directories(older);
    { std::ofstream(older + "ORMEL") << ""; }
    IMPublicDatabaseManageObject::create();
    EXPECT_EQ(marks, 1);
    IMDataBaseManageObject::setInstallLogHandler(nullptr);
}

TEST_F(ManagersTest, KeeperLetsItsManagerGoOnLoginAndLogout) {
    IMPrivateDatabaseKeeper<IMPrivateDatabaseManageObject> keeper;
    // Holding this pointer keeps user 0's manager alive after the keeper has let it go, so its
    // file can be checked later.
    auto before = keeper.manager();
    EXPECT_EQ(before->userId(), 0);

    login(42);
    // The login itself drops the manager; the next manager() call makes one for the new user.
    EXPECT_FALSE(keeper.holdsManager());
    auto after = keeper.manager();
    EXPECT_EQ(after->userId(), 42);
    EXPECT_NE(before, after);

    IMDBMsgLogObject row;
    row.uid = "9";
    row.content = "<msg/>";
    EXPECT_TRUE(after->msgLogProxy->addMsgLog(row));
    EXPECT_EQ(after->msgLogProxy->msgCount("9"), 1);
    EXPECT_EQ(before->msgLogProxy->msgCount("9"), 0);  // user 0's file got nothing

    // Resetting the user state stands for a logout: the keeper lets go again and its next manager
    // serves user 0.
    IMMemMgr::sharedInstance().initializeMemMgr();
    EXPECT_FALSE(keeper.holdsManager());
    EXPECT_EQ(keeper.manager()->userId(), 0);
}

TEST_F(ManagersTest, OpeningAPerUserManagerReloadsNoticesIntoTheUserState) {
    login(5);
    auto& mem = IMMemMgr::sharedInstance();
    int systemNotifications = 0;
    // Observes before the manager exists, because the reload happens inside create(). The observer
    // must be told at least once, even though the count ends up at 0.
    observe(mem.noReadSystemMsgCount, [&](const int64_t&, const int64_t&) { ++systemNotifications; });
    auto manager = IMPrivateDatabaseManageObject::create();
    EXPECT_GE(systemNotifications, 1);
    EXPECT_EQ(mem.noReadSystemMsgCount.get(), 0);
    EXPECT_EQ(mem.lastSystemMsgObj.get(), nullptr);
    // An empty reminder table gives an empty reminder object, not none.
    ASSERT_NE(mem.lastRemindMsgObj.get(), nullptr);
    EXPECT_EQ(mem.lastRemindMsgObj.get()->showName(), "");
}

TEST_F(ManagersTest, AFileThatCannotBeOpenedFailsEveryStatementButStillGivesAManager) {
    login(66);
    std::filesystem::create_directories(documentsFile("66"));  // a folder where the file should be
    auto manager = IMPrivateDatabaseManageObject::create();
    ASSERT_NE(manager, nullptr);
    // A null queue is the sign that the file did not open; the manager and its proxies still exist
    // and can be called.
    EXPECT_EQ(manager->queue(), nullptr);
    IMDBMsgLogObject row;
    row.uid = "1";
    row.content = "<msg/>";
    EXPECT_FALSE(manager->msgLogProxy->addMsg(row));
    EXPECT_FALSE(manager->contactsProxy->checkContacts(100));
    int calls = 0;
    // The callback must run exactly once, with false, before this call returns, because calls is
    // checked without waiting.
    manager->msgLogProxy->addMsgAsync(std::make_shared<IMDBMsgLogObject>(row), [&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(ManagersTest, DocumentsAndItsDatabasesAreOwnerOnly) {
    namespace fs = std::filesystem;
    const std::string documents = fd::AppFolders::shared().documents();
    // Opens the folder to everybody first, so the check shows that the rights are tightened and
    // not merely left as they were.
    fs::permissions(documents, fs::perms::all);  // as an older version may have left it
    login(67);
    auto shared = IMPublicDatabaseManageObject::create();
    auto user = IMPrivateDatabaseManageObject::create();
    // The mask keeps the nine read, write and execute bits and drops special ones such as the
    // sticky bit.
    auto modeOf = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::all; };
    // The folder needs the execute bit to be entered, hence 0700; the database files get 0600.
    EXPECT_EQ(modeOf(documents), fs::perms::owner_all);
    for (const char* name : {"ORMEL", "67"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(modeOf(documentsFile(name)), fs::perms::owner_read | fs::perms::owner_write);
    }
}
