/*
 * Drives the SQLite-backed record store and the services that keep their state in it, checking
 * that what one start keeps the next start finds. Each test works in a folder of its own: it opens
 * the store by path, makes a change, lets go of the store, and in most tests opens the same path
 * again to compare. The first tests call the store directly. The later ones hand it to a service
 * through `keepIn`, often over a loopback HTTP peer, and then build a fresh service on the same
 * file, so that a surviving value can have come from nowhere but the file. The two table-driven
 * tests first plant a malformed record for account 10000002 and then run each row's `change`
 * before its `readBack`.
 */
#include <httplib.h>

#include "peers/http/accounts/AccountService.h"
#include "peers/http/payment/BalanceService.h"
#include "peers/http/messages/ChatFileService.h"
#include "peers/http/payment/CouponService.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/store/PeerStore.h"
#include "peers/http/messages/PictureStore.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/resumes/ResumePackageService.h"
#include "tests/support/FileModesObeyed.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so a
// missing file shows up as a failed comparison and not as an exception.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends, before a caller opens the same path as a store.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The files of a folder other than `except`.
std::vector<fs::path> othersIn(const fs::path& folder, const fs::path& except) {
    // SQLite's `-wal` and `-shm` side files come and go with open connections, so they are left
    // out; counting them would make the number of files set aside depend on timing. The
    // directory's order is unspecified, which is why the caller uses the size of the result.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != except && entry.path().filename().string().find("-wal") == std::string::npos &&
            entry.path().filename().string().find("-shm") == std::string::npos)
            found.push_back(entry.path());
    return found;
}

}  // namespace

// What is written is read back by the next open of the file, bytes as they were (a zero byte
// and quotes included); a record removed stays removed.
TEST(PeerStore, KeepsRecordsAcrossOpens) {
    TestFolder folder("peer-store-kept");
    const std::string path = (folder.path() / "peers.sqlite").string();
    const char raw[] = "\x89PNG\0'\"; DROP TABLE records; --";
    // The length is passed because the literal has a zero byte after `PNG`: building the string
    // from the pointer alone would stop at 4 bytes. The `- 1` drops the terminator the compiler
    // adds.
    const std::string bytes(raw, sizeof raw - 1);
    {
        // The inner block ends the first store's life before the file is opened again, so the
        // checks below read the file and not something still held in memory.
        auto opened = peer::PeerStore::open(path);
        ASSERT_TRUE(opened.store) << opened.message;
        EXPECT_TRUE(opened.message.empty()) << opened.message;
        ASSERT_TRUE(opened.store->write("positions", "10000001", "[1]"));
        // The same kind and key a second time: the later text must replace the earlier one, so
        // `readAll` below expects one entry for 10000001, holding `[1,2]`.
        ASSERT_TRUE(opened.store->write("positions", "10000001", "[1,2]"));
        ASSERT_TRUE(opened.store->write("positions", "19000001", "[]"));
        ASSERT_TRUE(opened.store->write("picture", "/userauth/pp/a1.jpg", bytes));
        ASSERT_TRUE(opened.store->write("gone", "x", "y"));
        ASSERT_TRUE(opened.store->remove("gone", "x"));
    }
    auto again = peer::PeerStore::open(path);
    ASSERT_TRUE(again.store) << again.message;
    EXPECT_TRUE(again.message.empty()) << again.message;
    // Private to its user.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    using Records = std::vector<std::pair<std::string, std::string>>;
    // Compared as a vector, so the order of the keys is checked along with the texts.
    EXPECT_EQ(again.store->readAll("positions"), (Records{{"10000001", "[1,2]"}, {"19000001", "[]"}}));
    EXPECT_EQ(again.store->read("picture", "/userauth/pp/a1.jpg"), bytes);
    // `sizes` must count the zero byte and all that follows it, hence the comparison with
    // `bytes.size()`.
    EXPECT_EQ(again.store->sizes("picture"),
              (std::vector<std::pair<std::string, size_t>>{{"/userauth/pp/a1.jpg", bytes.size()}}));
    EXPECT_FALSE(again.store->read("gone", "x"));
    EXPECT_TRUE(again.store->readAll("nothing").empty());
}

// A store whose file cannot be written says so at its open and serves what the file holds; each
// change it refuses makes the handler's reply a failure, whatever the handler said, while a
// request that changes nothing is served as before.
TEST(PeerStore, AStoreThatCannotBeWrittenSaysSoAndItsRefusalsAnswerAsFailures) {
    TestFolder folder("peer-store-read-only");
    const std::string path = (folder.path() / "peers.sqlite").string();
    // The store here is a temporary that is gone at the end of the statement, so the file is
    // written and let go before its mode is changed.
    ASSERT_TRUE(peer::PeerStore::open(path).store->write("company", "10000001", "kept"));
    // This replaces the whole mode, leaving read permission for the owner and nothing else.
    fs::permissions(path, fs::perms::owner_read);
    // Declared outside the block so that it outlives `obeyed`, which is needed just around the
    // open.
    std::shared_ptr<peer::PeerStore> store;
    {
        FileModesObeyed obeyed;
        auto opened = peer::PeerStore::open(path);
        store = opened.store;
        EXPECT_NE(opened.message.find(path + " cannot be written (the file is read-only)"), std::string::npos)
            << opened.message;
    }
    ASSERT_TRUE(store);
    EXPECT_EQ(store->read("company", "10000001"), "kept");
    // The count is taken first and compared as a difference, since the thread may already have
    // refusals behind it. One refused write and one refused remove make `refused + 2`.
    const uint64_t refused = peer::PeerStore::refusedOnThisThread();
    EXPECT_FALSE(store->write("company", "10000001", "changed"));
    EXPECT_FALSE(store->remove("company", "10000001"));
    EXPECT_EQ(peer::PeerStore::refusedOnThisThread(), refused + 2);

    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    // The handler ignores the result of `write` and reports success on purpose. The 500 expected
    // below therefore has to come from the peer, which replaces the handler's reply after the
    // refusal.
    server.onHandler("POST", "/save", [store](const peer::HttpExchange& request) {
        store->write("company", "10000001", request.body);
        return peer::HttpReply::json(R"({"respCode":0,"respMsg":"保存成功"})");
    });
    server.onHandler("GET", "/show", [store](const peer::HttpExchange&) {
        return peer::HttpReply::json(store->read("company", "10000001").value_or(""));
    });
    httplib::Client client("127.0.0.1", server.port());
    auto saved = client.Post("/save", "changed", "text/plain");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 500);
    EXPECT_EQ(saved->body.find("保存成功"), std::string::npos) << saved->body;
    EXPECT_NE(saved->body.find("could not keep this change"), std::string::npos) << saved->body;
    // Sent after the refused save, to show that one refusal does not spoil later requests that
    // just read. The body is still the text kept before the file became read-only.
    auto shown = client.Get("/show");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_EQ(shown->body, "kept");
}

// A file that is not the peers' store is set aside under a new name, its bytes untouched, and a
// new, empty store takes its place; a second one set aside the same second gets a name of its own.
TEST(PeerStore, SetsAsideAFileItCannotReadAndStartsAfresh) {
    // A store with one record, to damage.
    const auto storeBytes = [] {
        // The bytes are read after the inner block has let go of the store. With a connection
        // still open, part of the content could sit in a side file and the copy would be
        // incomplete.
        TestFolder folder("peer-store-source");
        const std::string path = (folder.path() / "peers.sqlite").string();
        {
            auto opened = peer::PeerStore::open(path);
            opened.store->write("positions", "1", std::string(5000, 'x'));
        }
        return fileBytes(path);
    }();
    // Guards the cases below: the damaged header is made from these bytes, and a short or empty
    // copy would turn it into another case than the one named.
    ASSERT_GT(storeBytes.size(), 4096u);
    // Another program's database: a table of its own.
    const auto otherBytes = [] {
        TestFolder folder("peer-store-other");
        const std::string path = (folder.path() / "other.sqlite").string();
        // Made with SQLite directly so that the file is a perfectly valid database. SQLite itself
        // opens it without complaint, so the store has to notice from the contents that the file
        // is not its own.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return fileBytes(path);
    }();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the second case the first 16 bytes, where SQLite keeps its file signature, are
    // overwritten while the rest and the total length stay the same. The cases thus cover plain
    // text, a broken database and a sound but foreign one.
    const std::vector<Case> cases = {
        {"not a database", "these are not the peers' records\n"},
        {"a damaged header", std::string(16, '\x01') + storeBytes.substr(16)},
        {"another program's database", otherBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder("peer-store-damaged");
        const fs::path path = folder.path() / "peers.sqlite";
        // The second round writes the bad bytes over the fresh store that the first round left at
        // `path`. Both rounds normally fall within one second, so a name made from the time alone
        // would clash and lose the first file.
        for (int time = 1; time <= 2; ++time) {
            writeBytes(path, c.bytes);
            auto opened = peer::PeerStore::open(path.string());
            ASSERT_TRUE(opened.store) << opened.message;
            EXPECT_NE(opened.message.find("cannot be read"), std::string::npos) << opened.message;
            ASSERT_FALSE(opened.setAside.empty()) << opened.message;
            EXPECT_NE(opened.message.find(opened.setAside), std::string::npos) << opened.message;
            EXPECT_EQ(fileBytes(opened.setAside), c.bytes);
            // One file set aside after the first round and two after the second: the earlier one
            // must still be there.
            EXPECT_EQ(othersIn(folder.path(), path).size(), size_t(time));
            EXPECT_TRUE(opened.store->readAll("positions").empty());
            // The replacement has to be usable at once, and this record is what the open after the
            // loop looks for.
            EXPECT_TRUE(opened.store->write("positions", "1", "[]"));
        }
        // The new store is read at the next open as it is.
        auto again = peer::PeerStore::open(path.string());
        // An empty message means the replacement was accepted as the peers' own store and not set
        // aside in its turn.
        EXPECT_TRUE(again.message.empty()) << again.message;
        ASSERT_TRUE(again.store);
        EXPECT_EQ(again.store->read("positions", "1"), "[]");
    }
}

// The peers' worker threads write and read at once.
// The records kept by id come back with their JSON; a key that is not a positive number written
// plainly, or a text that is not JSON, is passed over.
TEST(PeerStore, ReadsJsonRecordsByIdPassingOverOthers) {
    TestFolder folder("peer-store-json");
    auto store = peer::PeerStore::open((folder.path() / "peers.sqlite").string()).store;
    ASSERT_TRUE(store);
    // The three on the first row are to be read; the rest are to be passed over.
    // 18446744073709551615 is the largest value of 64 unsigned bits, and the key one higher would
    // overflow. `012`, `12x`, `-5` and ` 5` are forms that a lenient number parser would accept in
    // whole or in part, and the last three have good keys but broken texts.
    const std::pair<const char*, const char*> records[] = {
        {"10000001", R"({"a":[1,2]})"}, {"7", "\"text\""}, {"18446744073709551615", "3"},
        {"0", "{}"},          {"", "{}"},          {"012", "{}"},         {"12x", "{}"},
        {"-5", "{}"},         {" 5", "{}"},        {"18446744073709551616", "{}"},
        {"10000002", "not JSON"}, {"10000003", ""}, {"10000004", "[1,"},
    };
    for (const auto& [key, text] : records) ASSERT_TRUE(store->write("kept", key, text));
    // A good key and a good text under another kind, which must not turn up among the `kept`
    // records.
    ASSERT_TRUE(store->write("other kind", "10000005", "{}"));
    std::string read;
    // The ids come in the order of their keys as text, not as numbers: 10000001, then
    // 18446744073709551615, then 7, because the character `1` sorts before `7`.
    for (const auto& [id, value] : peer::readJsonById(*store, "kept")) read += std::to_string(id) + "=" + value.dump() + " ";
    EXPECT_EQ(read, R"(10000001={"a":[1,2]} 18446744073709551615=3 7="text" )");
}

// Eight threads share one store, each writing a record and reading it straight back while the
// others do the same.
TEST(PeerStore, TakesWritesFromManyThreadsAtOnce) {
    TestFolder folder("peer-store-threads");
    auto opened = peer::PeerStore::open((folder.path() / "peers.sqlite").string());
    ASSERT_TRUE(opened.store);
    std::vector<std::thread> threads;
    // Each thread holds its own copy of the shared pointer. The keys join thread and turn, as in
    // `3-17`, so no two writes touch the same record and a lost one cannot be hidden by another.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([store = opened.store, t] {
            for (int i = 0; i < 40; ++i) {
                const std::string key = std::to_string(t) + "-" + std::to_string(i);
                store->write("many", key, key);
                store->read("many", key);
            }
        });
    for (auto& thread : threads) thread.join();
    // Read after every thread has joined. 8 threads with 40 records each make 320, so a write that
    // failed shows as a smaller count, and a text stored under the wrong key shows in the
    // comparison of each pair.
    const auto all = opened.store->readAll("many");
    ASSERT_EQ(all.size(), 320u);
    for (const auto& [key, value] : all) EXPECT_EQ(key, value);
}

// With a store, uploaded pictures are served again by the next start's picture store, at the
// addresses they were given, and the next uploads get names of their own.
TEST(PeerStore, KeepsThePictureStoresUploadsForTheNextStart) {
    TestFolder folder("peer-store-pictures");
    const std::string path = (folder.path() / "peers.sqlite").string();
    // The four leading bytes are a string of their own because a hex escape takes in every hex
    // digit that follows: written in one literal, `\xe0` would swallow the `c` of `company`.
    const std::string photo = std::string("\xff\xd8\xff\xe0", 4) + "company photo";
    // Stands for one start of the program: the store is attached before the routes are installed
    // and the peer begins to listen, so the first request already finds the pictures kept earlier.
    auto start = [&path](peer::PictureStore& pictures, peer::HttpPeer& http) {
        pictures.keepIn(peer::PeerStore::open(path).store);
        peer::HostPeers hosts;
        hosts.add("picture_upload", http);
        peer::installDefaultReplies(hosts, pictures);
        return http.start() > 0;
    };
    std::string first;
    {
        // `http` is declared after `pictures` and so is destroyed before it: the peer goes away
        // first, then the picture store its routes use. Leaving the block ends the first start.
        peer::PictureStore pictures;
        peer::HttpPeer http;
        ASSERT_TRUE(start(pictures, http));
        httplib::Client client("127.0.0.1", http.port());
        auto kept = client.Post("/", {{"Pic-Path", "/userauth/pp/"}}, photo, "application/octet-stream");
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->status, 200);
        // The reply's body is the name the picture was given. Joined to the `Pic-Path` folder it
        // makes the address that the second start must still serve.
        first = kept->body;
    }
    peer::PictureStore pictures;
    peer::HttpPeer http;
    ASSERT_TRUE(start(pictures, http));
    httplib::Client client("127.0.0.1", http.port());
    auto got = client.Get("/userauth/pp/" + first);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, photo);
    auto next = client.Post("/", {{"Pic-Path", "/userauth/pp/"}}, "another", "application/octet-stream");
    ASSERT_TRUE(next);
    // A naming counter that began again at each start would hand out the first name a second time
    // and replace the kept picture.
    EXPECT_NE(next->body, first);
    // The picture kept by the first start and the one just uploaded.
    EXPECT_EQ(pictures.count(), 2u);
}

// A kept account's password is a salted digest: the password matches it, nothing else does, and
// two digests of one password differ.
TEST(PeerStore, KeepsPasswordsAsSaltedDigests) {
    const std::string key = peer::AccountService::passwordKeyOf("pw-2468");
    EXPECT_EQ(key.find("pw-2468"), std::string::npos) << key;
    // The same password is turned into a key twice. The two must differ, which is why a check has
    // to go through `passwordMatches` and cannot compare keys.
    EXPECT_NE(key, peer::AccountService::passwordKeyOf("pw-2468"));
    EXPECT_TRUE(peer::AccountService::passwordMatches(key, "pw-2468"));
    for (const std::string other : {"", "pw-2469"})
        EXPECT_FALSE(peer::AccountService::passwordMatches(key, other)) << other;
    // Stored keys that are no proper digest must answer no, without throwing. The second is the
    // password itself, so comparing the stored text with the input would wrongly accept it. The
    // last two have the right prefix but `0` or `x` as their next field.
    for (const std::string broken : {"", "pw-2468", "pbkdf2-sha256$0$00$00", "pbkdf2-sha256$x$00$00"})
        EXPECT_FALSE(peer::AccountService::passwordMatches(broken, "pw-2468")) << broken;
}

// The vacancies and fast-hire orders kept take the place of those set; a record of the wrong
// shape is passed over, and new vacancies get ids after the highest kept, so none is given twice.
TEST(PeerStore, KeptVacanciesComeBackAndNewOnesGetIdsOfTheirOwn) {
    TestFolder folder("peer-store-vacancies");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        auto opened = peer::PeerStore::open(path);
        ASSERT_TRUE(opened.store);
        // Of the three entries the last alone is usable: the first has numbers where text is
        // expected and the second is not an object. Within the last, the `place` pair `[2,3]` is
        // dropped as well, leaving just `cityid`.
        opened.store->write("vacancies", "10000001",
                            R"([{"jobid":5,"jobtitle":7},"not one",{"jobid":"60000009","jobtitle":"店长","sal":"5000-8000元",)"
                            R"("place":[["cityid","1"],[2,3]]}])");
        opened.store->write("vacancies", "10000002", "not JSON");
        opened.store->write("fast-hire orders", "10000001", "2");
    }
    std::string added;
    {
        peer::PublishService publish;
        // Set before `keepIn`, so that the 2 orders kept in the file have something to replace.
        // Called afterwards, it would put 3 back over the kept number.
        publish.setOrders(10000001, 3);
        publish.keepIn(peer::PeerStore::open(path).store);
        const auto kept = publish.vacancies(10000001);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].jobtitle, "店长");
        EXPECT_EQ(kept[0].place, (std::vector<std::pair<std::string, std::string>>{{"cityid", "1"}}));
        EXPECT_TRUE(publish.vacancies(10000002).empty());
        peer::PublishService::Vacancy next;
        next.jobtitle = "厨师";
        added = publish.addVacancy(10000001, next);
        // The highest id kept is 60000009, so the next is 60000010. A start that ignored the kept
        // ids could give one that is already taken.
        EXPECT_EQ(added, "60000010");
        // Returns what remains: 2 kept less 1 spent is 1. Had the 3 set above stayed in force,
        // this would be 2.
        EXPECT_EQ(publish.spendOrders(10000001, 1), 1);
    }
    peer::PublishService publish;
    publish.setOrders(10000001, 3);
    publish.keepIn(peer::PeerStore::open(path).store);
    const auto kept = publish.vacancies(10000001);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].jobid, added);
    EXPECT_EQ(kept[1].jobtitle, "厨师");
    // Spending 0 reads the remainder without changing it. The 1 left by the first start must win
    // over the 3 set again here.
    EXPECT_EQ(publish.spendOrders(10000001, 0), 1);
    // Each vacancy is a row of its own, by its id; the first start moved the account's list
    // an earlier version kept into them.
    const auto store = peer::PeerStore::open(path).store;
    ASSERT_TRUE(store);
    // The record holding the account's whole list has to be gone after the move; left in place, it
    // could be moved again at a later start.
    EXPECT_FALSE(store->read("vacancies", "10000001"));
    std::vector<std::string> ids;
    // Asks the table directly, past the service. `std::get<int64_t>` throws unless the column
    // comes back as an integer, so the type of `jobid` is checked too.
    for (const auto& row : store->query("SELECT jobid FROM vacancies ORDER BY jobid"))
        ids.push_back(std::to_string(std::get<int64_t>(row[0])));
    EXPECT_EQ(ids, (std::vector<std::string>{"60000009", added}));
}

// Money, coupons and downloads, each kind kept by one start and read back by the next: a record of the
// wrong shape (10000002's) is passed over, leaving that account where it starts.
TEST(PeerStore, KeptBalancesCouponsAndDownloadsComeBack) {
    const httplib::Headers ticket{{"Cookie", "PPU=\"UID=10000001&TK=t\""}};
    const httplib::Headers otherTicket{{"Cookie", "PPU=\"UID=10000002&TK=t\""}};
    using Store = std::shared_ptr<peer::PeerStore>;
    // The text between `after` and the next '<' of a page.
    const auto textAfter = [](const std::string& page, const std::string& after) {
        const size_t at = page.find(after);
        return at == std::string::npos ? std::string("(none)") : page.substr(at + after.size(), page.find('<', at) - at - after.size());
    };
    // Makes a new service at each call with the same options, so that two starts can differ in
    // nothing but what the store gives them.
    const auto payCentre = [] {
        peer::PayCentreService::Options options;
        options.key = std::string(48, '7');
        options.iv = "12345678";
        return std::make_unique<peer::PayCentreService>(options);
    };
    const auto downloadService = [] {
        peer::ResumeDownloadService::Options options;
        // Has to agree with `download`, which signs its request with the MD5 of the user id
        // followed by this word.
        options.keyWord = "word";
        return std::make_unique<peer::ResumeDownloadService>(options);
    };
    // Runs one request against a peer that lives just for this call. The outcome is read from the
    // text of the reply, not from its status, and no answer counts as a failure.
    const auto download = [&ticket](peer::ResumeDownloadService& service, const std::string& rid) {
        peer::HttpPeer http;
        peer::HostPeers hosts;
        hosts.add("web_api", http);
        hosts.add("resume_site", http);
        service.install(hosts);
        if (http.start() <= 0) return false;
        httplib::Client client("127.0.0.1", http.port());
        auto got = client.Post("/doduzor/downloadresumewithcheck", ticket,
                               "rid=" + rid + "&key=" + peer::md5Hex("10000001word"), "application/x-www-form-urlencoded");
        return got && got->body.find("简历下载成功") != std::string::npos;
    };
    // The package page's first order id, and whether it is the user's first page.
    const auto packagePage = [&ticket](peer::ResumePackageService& service) {
        peer::HttpPeer http;
        service.install(http);
        if (http.start() <= 0) return std::string("(no peer)");
        httplib::Client client("127.0.0.1", http.port());
        auto got = client.Get(peer::ResumePackageService::kPagePath, ticket);
        if (!got) return std::string("(no page)");
        const size_t at = got->body.find("orderid=");
        const size_t first = got->body.find("isfirst=");
        if (at == std::string::npos || first == std::string::npos) return std::string("(no order)");
        // `orderid=` and `isfirst=` are both 8 characters long, hence the two 8s. A page with
        // `orderid=A1;` and `isfirst=1` gives `A1 first 1`.
        return got->body.substr(at + 8, got->body.find(';', at) - at - 8) + " first " + got->body.substr(first + 8, 1);
    };

    // One kind of record. `wrongShape` is planted for account 10000002, `change` is the first
    // start and tells whether its action worked, and `readBack` is the next start, telling as text
    // what it found, to be compared with `expected`.
    struct Case {
        const char* kind;
        std::string wrongShape;
        std::function<bool(const Store&)> change;
        std::function<std::string(const Store&)> readBack;
        std::string expected;
    };
    // Captured by reference and shared by the two halves of the package order case: `change` sets
    // it and `readBack` pays it again, so they must run in that order.
    std::string orderBought;
    const Case cases[] = {
        {"promotion balance", "\"lots\"",
         [](const Store& store) {
             peer::BalanceService balances;
             balances.keepIn(store);
             // Each account begins with 100, so 12.5 charged leaves 87.5, while the account with
             // the malformed record still shows 100.
             return balances.charge(10000001, 12.5);
         },
         [](const Store& store) {
             peer::BalanceService balances;
             balances.keepIn(store);
             std::ostringstream out;
             out << balances.balance(10000001) << " " << balances.balance(10000002);
             return out.str();
         },
         "87.5 100"},
        {"pay centre balance", "12x",
         [&](const Store& store) {
             auto centre = payCentre();
             centre->keepIn(store);
             peer::HttpPeer http;
             centre->install(http);
             if (http.start() <= 0) return false;
             httplib::Client client("127.0.0.1", http.port());
             auto got = client.Post(peer::PayCentreService::kCreateRecharge, ticket,
                                    "platfrom=app&buyAccountId=10000001&channelId=119&merId=1&payfrom=1&orderMoney=50"
                                    "&productDesc=d&productName=n&notifyUrl=u&transType=0&appid=a&orderId=o&extensionInfo=e",
                                    "application/x-www-form-urlencoded");
             // Added once Alipay says it was paid.
             return got && got->status == 200 && centre->refusals().empty() && centre->channelPaid("R1");
         },
         [&](const Store& store) {
             auto centre = payCentre();
             centre->keepIn(store);
             peer::HttpPeer http;
             centre->installPages(http);
             if (http.start() <= 0) return std::string("(no peer)");
             httplib::Client client("127.0.0.1", http.port());
             auto mine = client.Get(peer::PayCentreService::kAccountPage, ticket);
             auto other = client.Get(peer::PayCentreService::kAccountPage, otherTicket);
             if (!mine || !other) return std::string("(no page)");
             return textAfter(mine->body, "推广余额：") + " " + textAfter(other->body, "推广余额：");
         },
         "150.00 元 100.00 元"},
        {"resume downloads", "{\"bought\":\"5\",\"used\":0,\"downloaded\":[]}",
         [&](const Store& store) {
             auto downloads = downloadService();
             downloads->keepIn(store);
             // An account starts with 3 downloads: 3 plus 10 bought less the 1 used below leaves
             // the 12 that the next start must report.
             downloads->addDownloads(10000001, 10);
             return download(*downloads, "1001");
         },
         [&](const Store& store) {
             auto downloads = downloadService();
             downloads->keepIn(store);
             const int left = downloads->downloadsLeft(10000001);
             // A resume downloaded before costs nothing again.
             const bool again = download(*downloads, "1001");
             return std::to_string(left) + " " + std::to_string(downloads->downloadsLeft(10000001)) + " " +
                    std::to_string(downloads->downloadsLeft(10000002)) + (again ? " again" : " refused");
         },
         "12 12 3 again"},
        {"resume package order", "{\"uid\":10000002,\"package\":9,\"delivered\":false}",
         [&](const Store& store) {
             peer::ResumePackageService packages("http://127.0.0.1");
             packages.keepIn(store);
             int delivered = 0;
             packages.setOnBought([&delivered](uint64_t, int count) { delivered += count; });
             orderBought = packagePage(packages);
             // `packagePage` gives the id followed by ` first` and a digit; just the id is wanted.
             orderBought = orderBought.substr(0, orderBought.find(' '));
             packages.paid(10000001, orderBought, 3000);
             // The callback must have been told of exactly 10 downloads for this payment.
             return delivered == 10;
         },
         [&](const Store& store) {
             peer::ResumePackageService packages("http://127.0.0.1");
             packages.keepIn(store);
             int delivered = 0;
             packages.setOnBought([&delivered](uint64_t, int count) { delivered += count; });
             // The order was delivered by the first start, so paying it again must deliver
             // nothing. If that mark were not kept, a repeated payment notice would hand out the
             // downloads twice.
             packages.paid(10000001, orderBought, 3000);
             const std::string page = packagePage(packages);
             // The space after the id keeps a longer new id that merely begins with the old one
             // from counting as a repeat. ` first 0` shows that the user's earlier visit to the
             // page was remembered.
             return "delivered " + std::to_string(delivered) + (page.find(orderBought + " ") == 0 ? ", order given twice" : "") +
                    page.substr(page.find(" first"));
         },
         "delivered 0 first 0"},
        {"coupons", "[{\"couponCode\":\"QV500A\",\"used\":\"yes\"}]",
         [](const Store& store) {
             peer::CouponService coupons;
             coupons.keepIn(store);
             coupons.useCoupons(10000001, {"QV500A"});
             // Confirms within the first start that the coupon is spent, so a failure further on
             // lies in the keeping and not in the use.
             return coupons.checkCoupons(10000001, {"QV500A"}, 100) == "优惠券已使用";
         },
         [](const Store& store) {
             peer::CouponService coupons;
             coupons.keepIn(store);
             std::string out;
             for (const uint64_t user : {uint64_t(10000001), uint64_t(10000002)})
                 for (const auto& coupon : coupons.coupons(user))
                     out += std::to_string(user % 10) + coupon.couponCode + (coupon.used ? " used " : " ");
             return out;
         },
         "1QV500A used 1QV1050B 2QV500A 2QV1050B "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TestFolder folder("peer-store-money");
        const std::string path = (folder.path() / "peers.sqlite").string();
        // Planted before `change`, so the first start already has to get past the malformed record
        // and still keep the other account's.
        ASSERT_TRUE(peer::PeerStore::open(path).store->write(c.kind, "10000002", c.wrongShape));
        ASSERT_TRUE(c.change(peer::PeerStore::open(path).store));
        EXPECT_EQ(c.readBack(peer::PeerStore::open(path).store), c.expected);
    }
}

// The chat files a conversation sends and fast hiring's own records, each kind kept by one start
// over sockets and read back by the next: a record of the wrong shape (10000002's) is passed over,
// leaving that account where it starts.
TEST(PeerStore, KeptChatFilesAndFastHiringComeBack) {
    const httplib::Headers ticket{{"Cookie", "PPU=\"UID=10000001&TK=t\""}};
    const httplib::Headers otherTicket{{"Cookie", "PPU=\"UID=10000002&TK=t\""}};
    using Store = std::shared_ptr<peer::PeerStore>;
    // One fixed name for whatever is uploaded here, not computed from the bytes.
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    const std::string photo = std::string("\xff\xd8\xff\xe0", 4) + std::string(3000, 'p');
    const std::string voice = "#!AMR\n" + std::string(2000, 'v');
    // A peer serving `install`'s routes on every host key they use, and a client of it.
    struct Running {
        peer::HttpPeer http;
        std::unique_ptr<httplib::Client> client;
    };
    // The caller's service is captured by reference in `install` and has to outlive the returned
    // `Running`; the callers declare the service first for that reason. Routes go in before the
    // peer starts.
    const auto running = [](const std::function<void(peer::HttpPeer&, const peer::HostPeers&)>& install) {
        auto run = std::make_unique<Running>();
        peer::HostPeers hosts;
        // All four host keys lead to the same peer, so a service may spread its routes over
        // several hosts and one client still reaches them all.
        for (const char* key : {"fast_hire", "fast_hire_web", "web_api", "picture_upload"}) hosts.add(key, run->http);
        install(run->http, hosts);
        const int port = run->http.start();
        if (port > 0) run->client = std::make_unique<httplib::Client>("127.0.0.1", port);
        return run;
    };
    // No answer at all counts as 0, which matches no status expected here.
    const auto status = [](const httplib::Result& got) { return got ? got->status : 0; };
    // A chat file upload, sent by 10000001 to 19000001.
    const auto upload = [&](peer::ChatFileService& files, const std::string& path, const std::string& bytes) {
        auto run = running([&files](peer::HttpPeer& http, const peer::HostPeers&) { files.install(http); });
        if (!run->client) return 0;
        return status(run->client->Post(path + "?sid=10000001&did=19000001&dtp=1&vtp=3&tm=1700000000000&md5=" + md5 +
                                            "&name=" + md5 + ".jpg&len=" + std::to_string(bytes.size()),
                                        bytes, "application/octet-stream"));
    };
    // What the downloads answer for 19000001 and 10000002 under the name, and whether a further
    // 100-byte file finds room when the kept ones leave 50 bytes (the kept one, uploaded without a
    // ticket, is the pool's: it gives way though a record names it).
    const auto downloads = [&](const Store& store, const std::string& kept) {
        store->write("conversation", "1", "sent " + md5);
        // For the photo of 3004 bytes the limit is 3054. Another 100 would make 3104, so the last
        // upload can succeed only if the kept file gives way.
        peer::ChatFileService files(kept.size() + 50);
        files.keepIn(store);
        auto run = running([&files](peer::HttpPeer& http, const peer::HostPeers&) { files.install(http); });
        if (!run->client) return std::string("(no peer)");
        std::string out;
        // Receiver first, then the outsider, each asking the picture path and then the voice path.
        // A kept picture therefore reads `200 kept 404 404 404`: it is served to the account it
        // was sent to, and by the path of its own kind.
        for (const char* did : {"19000001", "10000002"})
            for (const char* path : {peer::ChatFileService::kPicturePath, peer::ChatFileService::kVoicePath}) {
                auto got = run->client->Post(path, std::string("did=") + did + "&dtp=1&vtp=3&md5=" + md5,
                                             "application/x-www-form-urlencoded");
                out += std::to_string(status(got)) + (got && got->body == kept ? " kept " : " ");
            }
        auto more = run->client->Post(std::string("/upload?sid=10000001&did=19000002&dtp=1&md5=") + md5,
                                      std::string(100, 'm'), "application/octet-stream");
        return out + "more " + std::to_string(status(more));
    };
    const auto fastHire = [](peer::PublishService& publish) {
        publish.setOrders(10000001, 3);
        peer::PublishService::Vacancy vacancy;
        vacancy.jobtitle = "厨师";
        return publish.addVacancy(10000001, vacancy);
    };
    // The titles and chances left of a user's fast-hire positions.
    const auto jobList = [](httplib::Client& client, const httplib::Headers& who) {
        auto got = client.Get(peer::FastHireService::kJobListPath, who);
        // Parsing with exceptions turned off yields a discarded value for a bad or missing body,
        // which is not an object and ends as `(no list)`.
        const auto json = nlohmann::json::parse(got ? got->body : "", nullptr, false);
        if (!json.is_object() || !json["result"].is_object()) return std::string("(no list)");
        std::string out;
        // `value` throws when the field has another type than the default given, so this also
        // holds the job list to sending `leftnum` as text. The candidate list below sends it as a
        // number.
        for (const auto& job : json["result"]["jobs"]) out += job.value("jobtitle", "?") + ":" + job.value("leftnum", "?") + " ";
        return out;
    };
    // The chances left on position 31001, its booked candidates and whether their pages are on
    // the peer asked.
    const auto booked = [](httplib::Client& client, const httplib::Headers& who, int port) {
        auto got = client.Get(std::string(peer::InterviewCandidateService::kListPath) + "?jobid=31001&isinvite=1", who);
        const auto json = nlohmann::json::parse(got ? got->body : "", nullptr, false);
        if (!json.is_object() || !json["result"].is_object()) return std::string("(no list)");
        std::string out = "left " + std::to_string(json["result"].value("leftnum", -1)) + ":";
        // A second start may listen on another port. An address stored with the record would still
        // name the old one, so the page address has to be made for the peer that is being asked.
        const std::string here = "http://127.0.0.1:" + std::to_string(port) + peer::InterviewCandidateService::kResumePath;
        // `rfind` with position 0 is a test for a prefix: it looks at the beginning of the address
        // and nowhere else.
        for (const auto& row : json["result"]["resdata"])
            out += " " + std::to_string(row.value("did", 0)) + (row.value("resumeurl", "").rfind(here, 0) == 0 ? "" : "(page elsewhere)");
        return out;
    };

    struct Case {
        const char* kind;
        std::string wrongShape;
        std::function<bool(const Store&)> change;
        std::function<std::string(const Store&)> readBack;
        std::string expected;
    };
    const Case cases[] = {
        {"chat picture", "not a file name",
         [&](const Store& store) {
             peer::ChatFileService files;
             files.keepIn(store);
             return upload(files, peer::ChatFileService::kPictureUploadPath, photo) == 200;
         },
         [&](const Store& store) { return downloads(store, photo); }, "200 kept 404 404 404 more 200"},
        {"chat voice", "not a file name",
         [&](const Store& store) {
             peer::ChatFileService files;
             files.keepIn(store);
             return upload(files, peer::ChatFileService::kVoiceUploadPath, voice) == 200;
         },
         [&](const Store& store) { return downloads(store, voice); }, "404 200 kept 404 404 more 200"},
        {"fast-hire publications", "[{\"jobid\":\"31001\",\"jobtitle\":\"快招服务员\"}]",
         [&](const Store& store) {
             // This `publish` is not given the store. The title `厨师` that the next start shows
             // must therefore come from the fast-hire record itself, not from a kept vacancy.
             peer::PublishService publish;
             const std::string jobid = fastHire(publish);
             peer::FastHireService service(publish);
             service.keepIn(store);
             auto run = running([&service](peer::HttpPeer&, const peer::HostPeers& hosts) { service.install(hosts); });
             if (!run->client) return false;
             // Two chances are ordered for the new vacancy, which is the `厨师:2` in the expected
             // text.
             auto got = run->client->Get(std::string(peer::FastHireService::kPublishPath) + "?jobid=" + jobid + "&ordernumber=2",
                                         ticket);
             return got && got->body.find("发布成功") != std::string::npos;
         },
         [&](const Store& store) {
             // Empty on purpose: the vacancy added by the first start is unknown to it.
             peer::PublishService publish;
             peer::FastHireService service(publish);
             service.keepIn(store);
             auto run = running([&service](peer::HttpPeer&, const peer::HostPeers& hosts) { service.install(hosts); });
             if (!run->client) return std::string("(no peer)");
             std::string lists = jobList(*run->client, ticket);
             lists += "| " + jobList(*run->client, otherTicket);
             return lists;
         },
         "快招服务员:8 快招收银员:0 厨师:2 | 快招服务员:8 快招收银员:0 "},
        {"interview candidates", "{\"candidates\":[{\"did\":\"5001\"}],\"chances\":1,\"jobChances\":{}}",
         [&](const Store& store) {
             peer::InterviewCandidateService service;
             service.keepIn(store);
             auto run = running([&service](peer::HttpPeer&, const peer::HostPeers& hosts) { service.install(hosts); });
             if (!run->client) return false;
             // The `%20` puts an encoded space in front of the name `jid`, and the invitation must
             // be accepted in that form.
             auto got = run->client->Get(std::string(peer::InterviewCandidateService::kInvitePath) +
                                             "?did=5001&%20jid=31001&time=12%E6%9C%8821%E6%97%A510%E6%97%B6",
                                         ticket);
             return got && got->body.find("邀请成功") != std::string::npos;
         },
         [&](const Store& store) {
             peer::InterviewCandidateService service;
             service.keepIn(store);
             auto run = running([&service](peer::HttpPeer&, const peer::HostPeers& hosts) { service.install(hosts); });
             if (!run->client) return std::string("(no peer)");
             // The invitation spends one of 8 chances and puts 5001 ahead of 5004 and 5005, who
             // are on the list from the start. The other account, whose record is malformed, still
             // shows 8 chances and those two.
             return booked(*run->client, ticket, run->http.port()) + " | " + booked(*run->client, otherTicket, run->http.port());
         },
         "left 7: 5001 5004 5005 | left 8: 5004 5005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TestFolder folder("peer-store-fast-hire");
        const std::string path = (folder.path() / "peers.sqlite").string();
        ASSERT_TRUE(peer::PeerStore::open(path).store->write(c.kind, "10000002", c.wrongShape));
        // The temporary store passed here and the service inside `change` are both gone before the
        // next line opens the file again.
        ASSERT_TRUE(c.change(peer::PeerStore::open(path).store));
        EXPECT_EQ(c.readBack(peer::PeerStore::open(path).store), c.expected);
    }
}
