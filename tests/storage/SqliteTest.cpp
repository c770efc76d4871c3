#include "StorageFixture.h"

#include "storage/sqlite/SqliteDatabaseQueue.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/Log.h"

class SqliteTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_ = std::make_unique<SqliteDatabase>(documentsFile("plain"));
        ASSERT_FALSE(db_->isOpen());
        ASSERT_TRUE(db_->open());
        ASSERT_TRUE(db_->open());
        ASSERT_TRUE(db_->executeUpdate("CREATE TABLE Things(name TEXT, n INTEGER, x REAL, flag BOOLEAN)"));
    }
    std::unique_ptr<SqliteDatabase> db_;
};

TEST_F(SqliteTest, BindsEveryKindAndReadsByName) {
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)",
                                   fd::Value::array({"a", 9'000'000'000LL, 2.5, true})));
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (:name, :n, :x, :flag)", fd::Value{{"name", "b"}, {"n", 1}}));
    EXPECT_FALSE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", fd::Value::array({"short"})));
    EXPECT_FALSE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", fd::Value("text")));
    EXPECT_FALSE(db_->executeUpdate("INSERT INTO Nothing VALUES (1)"));

    auto rs = db_->executeQuery("SELECT * FROM Things ORDER BY name");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(*rs->stringForColumn("NAME"), "a");
    EXPECT_EQ(rs->longLongIntForColumn("n"), 9'000'000'000LL);
    EXPECT_EQ(*rs->stringForColumn("n"), "9000000000");
    EXPECT_DOUBLE_EQ(rs->doubleForColumn("x"), 2.5);
    EXPECT_TRUE(rs->boolForColumn("flag"));
    EXPECT_FALSE(rs->stringForColumn("missing"));
    ASSERT_TRUE(rs->next());
    EXPECT_TRUE(rs->columnIsNull("x"));  // a named value left out binds NULL
    EXPECT_FALSE(rs->stringForColumn("x"));
    EXPECT_FALSE(rs->next());
}

// Values bound without an fd::Value, as the often-run stores do: each kind as the array binds it,
// and a count that does not match the placeholders runs nothing.
TEST_F(SqliteTest, BindsArgumentsGivenAsTheyAre) {
    const std::string name = "c";
    const SqlArgument full[] = {std::string_view(name), int64_t{9'000'000'000LL}, 2.5, int64_t{1}};
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", std::span<const SqlArgument>(full)));
    const SqlArgument nulls[] = {std::string_view("d"), nullptr, nullptr, nullptr};
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", std::span<const SqlArgument>(nulls)));
    const SqlArgument ids[] = {std::string_view("a"), int64_t{1}, 0.0, int64_t{0}};
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", fd::Value::array({"a", 1, 0.0, false})));
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", std::span<const SqlArgument>(ids)));
    const SqlArgument shortList[] = {std::string_view("e")};
    EXPECT_FALSE(db_->executeUpdate("INSERT INTO Things VALUES (?, ?, ?, ?)", std::span<const SqlArgument>(shortList)));
    EXPECT_FALSE(db_->executeUpdate("INSERT INTO Nothing VALUES (?)", std::span<const SqlArgument>(shortList)));

    // The same values given both ways are stored alike.
    auto same = db_->executeQuery("SELECT COUNT(*) AS n, COUNT(DISTINCT quote(name) || quote(n) || quote(x) || quote(flag)) "
                                  "AS kinds FROM Things WHERE name = 'a'");
    ASSERT_TRUE(same && same->next());
    EXPECT_EQ(same->longLongIntForColumn("n"), 2);
    EXPECT_EQ(same->longLongIntForColumn("kinds"), 1);
    same->close();
    auto rs = db_->executeQuery("SELECT * FROM Things WHERE name IN ('c', 'd', 'e') ORDER BY name");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->longLongIntForColumn("n"), 9'000'000'000LL);
    EXPECT_DOUBLE_EQ(rs->doubleForColumn("x"), 2.5);
    EXPECT_TRUE(rs->boolForColumn("flag"));
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(*rs->stringForColumn("name"), "d");
    EXPECT_TRUE(rs->columnIsNull("n") && rs->columnIsNull("x") && rs->columnIsNull("flag"));
    EXPECT_FALSE(rs->next());
}

// An update may bind its text in place, as its arguments outlive it; a query's rows are read
// after the call returns, when its arguments may be gone.
TEST_F(SqliteTest, AQueryKeepsItsArgumentsAfterTheCallReturns) {
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things (name) VALUES (?)", fd::Value::array({std::string(64, 'q')})));
    auto rs = db_->executeQuery("SELECT name, ? AS echo FROM Things WHERE name = ?",
                                fd::Value::array({std::string(64, 'e'), std::string(64, 'q')}));
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(*rs->stringForColumn("echo"), std::string(64, 'e'));
    EXPECT_EQ(*rs->stringForColumn("name"), std::string(64, 'q'));
    EXPECT_FALSE(rs->next());
}

TEST_F(SqliteTest, TablesAreFoundWhateverTheirCase) {
    EXPECT_TRUE(db_->tableExists("things"));
    EXPECT_TRUE(db_->tableExists("THINGS"));
    EXPECT_FALSE(db_->tableExists("thing"));
}

TEST_F(SqliteTest, ClosingTheHandleClosesItsResultSets) {
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things (name) VALUES ('a'), ('b')"));
    auto rs = db_->executeQuery("SELECT name FROM Things");
    ASSERT_TRUE(rs && rs->next());
    db_->close();
    EXPECT_TRUE(rs->isClosed());
    EXPECT_FALSE(rs->next());
    EXPECT_FALSE(db_->executeQuery("SELECT 1"));
    ASSERT_TRUE(db_->open());
    // The same statement twice at once: the second is prepared afresh.
    auto first = db_->executeQuery("SELECT name FROM Things ORDER BY name");
    auto second = db_->executeQuery("SELECT name FROM Things ORDER BY name");
    ASSERT_TRUE(first->next() && second->next() && second->next());
    EXPECT_EQ(*first->stringForColumn("name"), "a");
    EXPECT_EQ(*second->stringForColumn("name"), "b");
}

namespace {

// The process's open descriptors on a file ("<path> (deleted)" once it is gone).
int openFilesOn(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == path) ++count;
    }
    return count;
}

}  // namespace

// A handle that goes leaves its connection to the next handle of the same file, but nothing of its
// work: its change counts, its open transaction, a temporary table (the connection is closed then),
// nor the file itself when that was deleted and made again meanwhile.
TEST_F(SqliteTest, TheNextHandleOfAFileStartsAfresh) {
    const std::string path = documentsFile("plain");
    const std::string seen = std::filesystem::canonical(path).string();  // as the descriptors name it
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things (name) VALUES ('a'), ('b'), ('c')"));
    ASSERT_TRUE(db_->executeUpdate("BEGIN"));
    ASSERT_TRUE(db_->executeUpdate("INSERT INTO Things (name) VALUES ('not committed')"));
    const uint64_t firstSession = db_->session();
    db_.reset();
    EXPECT_EQ(openFilesOn(seen), 1);  // kept

    auto countThings = [](SqliteDatabase& db) {
        auto rs = db.executeQuery("SELECT count(*) c FROM Things");
        return rs && rs->next() ? rs->intForColumn("c") : -1;
    };
    auto next = std::make_unique<SqliteDatabase>(path);
    ASSERT_TRUE(next->open());
    EXPECT_EQ(openFilesOn(seen), 1);  // the same connection
    EXPECT_NE(next->session(), firstSession);
    EXPECT_FALSE(next->inTransaction());
    EXPECT_EQ(countThings(*next), 3);
    EXPECT_EQ(next->rowChangesSeen("things"), 0u);
    ASSERT_TRUE(next->executeUpdate("INSERT INTO Things (name) VALUES ('d')"));
    EXPECT_EQ(next->rowChangesSeen("things"), 1u);
    EXPECT_EQ(next->unmatchedChangeStatements(), 0u);

    ASSERT_TRUE(next->executeUpdate("CREATE TEMP TABLE Things(name TEXT)"));
    next.reset();
    EXPECT_EQ(openFilesOn(seen), 0);
    auto third = std::make_unique<SqliteDatabase>(path);
    ASSERT_TRUE(third->open());
    EXPECT_EQ(countThings(*third), 4);
    third.reset();
    EXPECT_EQ(openFilesOn(seen), 1);

    for (const char* beside : {"", "-wal", "-shm"}) std::filesystem::remove(path + beside);
    SqliteDatabase fresh(path);
    ASSERT_TRUE(fresh.open());
    EXPECT_FALSE(fresh.tableExists("Things"));
    EXPECT_EQ(openFilesOn(seen + " (deleted)"), 0);
    EXPECT_EQ(openFilesOn(seen), 1);
}

TEST_F(SqliteTest, QueueRunsOneBlockAtATime) {
    auto queue = SqliteDatabaseQueue::create(documentsFile("plain"));
    ASSERT_NE(queue, nullptr);
    std::atomic<int> inside{0}, overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                queue->inDatabase([&](SqliteDatabase& conn) {
                    if (++inside > 1) ++overlaps;
                    conn.executeUpdate("INSERT INTO Things (name) VALUES ('q')");
                    --inside;
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(overlaps.load(), 0);
    auto rs = db_->executeQuery("SELECT count(*) c FROM Things");
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumn("c"), 200);  // the handle sees the queue's writes
}

TEST_F(SqliteTest, FilesAreOwnerOnlyAndUnusableFilesAreLogged) {
    namespace fs = std::filesystem;
    auto modeOf = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::all; };
    EXPECT_EQ(modeOf(documentsFile("plain")), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(documentsFile("plain") + "-wal"), fs::perms::owner_read | fs::perms::owner_write);

    // A file made readable by others before is narrowed when opened.
    const std::string wide = documentsFile("wide");
    { std::ofstream(wide) << ""; }
    fs::permissions(wide, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    SqliteDatabase widened(wide);
    ASSERT_TRUE(widened.open());
    EXPECT_EQ(modeOf(wide), fs::perms::owner_read | fs::perms::owner_write);

    // Not a database, and no file at all: each fails and says why, naming no values.
    const std::string text = documentsFile("text");
    { std::ofstream(text) << std::string(4096, 'x'); }
    fd::Log::setEnabled(true);
    ::testing::internal::CaptureStderr();
    SqliteDatabase notDb(text);
    EXPECT_FALSE(notDb.open());
    SqliteDatabase missing(documentsFile("no-folder") + "/file");
    EXPECT_FALSE(missing.open());
    std::string log = ::testing::internal::GetCapturedStderr();
    fd::Log::setEnabled(false);
    EXPECT_NE(log.find("database text is not a usable database"), std::string::npos) << log;
    EXPECT_NE(log.find("database file cannot be opened"), std::string::npos) << log;
}
