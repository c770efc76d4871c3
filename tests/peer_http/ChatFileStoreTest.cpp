/*
 * Checks how the chat file service shares a small store between accounts and a common pool, and
 * that the outcome survives a restart. Uploads go through a real HTTP peer: one with a ticket
 * cookie counts against that cookie's account, one without goes to the pool. A second service and
 * peer are then opened on the same store, and the same helpers ask them for the files again.
 */
#include <httplib.h>

#include "peers/http/messages/ChatFileService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The chat file named `n`: 32 hexadecimal digits.
std::string md5(int n) {
    // For example, md5(12) is thirty letters a followed by 12, so each number gives a distinct
    // name of full length.
    std::string name = std::to_string(n);
    return std::string(32 - name.size(), 'a') + name;
}

// Another account filling its share and a program filling the pool, with every file named by
// kept records, still leave room for a person's chat picture: the pool's oldest files give way
// whatever names them, and each account's files are its own, at this start and the next.
TEST(ChatFileService, AFilledStoreStillTakesAPersonsChatPicture) {
    TestFolder folder("chat-files-filled");
    auto store = peer::PeerStore::open((folder.path() / "peers.sqlite").string()).store;
    ASSERT_TRUE(store);
    // The second limit is an account's share of 20 bytes: two files of 10 fill it, and one byte
    // more is answered 507.
    auto files = std::make_unique<peer::ChatFileService>(40, 20);
    files->keepIn(store);
    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    files->install(server);
    httplib::Client client("127.0.0.1", server.port());
    // The helpers reach the client through this pointer, so after the restart they can be turned
    // to the new peer without being written again.
    httplib::Client* to = &client;
    const std::string other = "PPU=\"UID=9&TK=other\"", person = "PPU=\"UID=10000001&TK=person\"";
    auto upload = [&](int n, const std::string& bytes, const std::string& cookie) {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto got = to->Post("/upload?sid=9&did=10000001&dtp=1&tm=1700000000000&md5=" + md5(n) + "&name=" + md5(n) +
                                   ".jpg&len=" + std::to_string(bytes.size()),
                               headers, bytes, "application/octet-stream");
        return got ? got->status : 0;
    };
    auto served = [&](int n) {
        auto got = to->Post("/download", "did=10000001&dtp=1&md5=" + md5(n), "application/x-www-form-urlencoded");
        return got && got->status == 200 ? got->body : std::string("(gone)");
    };
    // File 1 is filled with the letter b and file 2 with c, which the later checks rely on to tell
    // them apart.
    for (int n = 1; n <= 2; ++n) ASSERT_EQ(upload(n, std::string(10, char('a' + n)), other), 200);
    EXPECT_EQ(upload(3, "x", other), 507) << "past the account's share";
    for (int n = 10; n < 14; ++n) ASSERT_EQ(upload(n, std::string(10, 'k'), ""), 200);
    // Every file stored so far is named in two kinds of records, which must not keep the pool's
    // files from being dropped.
    std::string names;
    for (int n : {1, 2, 10, 11, 12, 13}) names += md5(n) + " ";
    ASSERT_TRUE(store->write("conversation", "9", names));
    ASSERT_TRUE(store->apply({{"CREATE TABLE chat_rows(id INTEGER PRIMARY KEY, body TEXT)", {}},
                              {"INSERT INTO chat_rows(body) VALUES(?)", {names}}}));

    const std::string photo(10, 'p');
    ASSERT_EQ(upload(20, photo, person), 200);
    EXPECT_EQ(served(20), photo);
    for (int n = 30; n < 34; ++n) EXPECT_EQ(upload(n, std::string(10, 's'), ""), 200) << "the pool gives way";
    EXPECT_EQ(served(20), photo) << "the person's chat picture is the person's";
    EXPECT_EQ(served(1), std::string(10, 'b')) << "and the other account's its own";
    for (int n = 10; n < 14; ++n) EXPECT_EQ(served(n), "(gone)") << "named by records, but the pool's";
    EXPECT_EQ(files->bytes(), 40u);
    EXPECT_EQ(files->bytesOf(9), 20u);
    EXPECT_EQ(files->bytesOf(10000001), 10u);

    // The next start serves and counts them again.
    server.stop();
    files = std::make_unique<peer::ChatFileService>(40, 20);
    files->keepIn(store);
    peer::HttpPeer next;
    ASSERT_GT(next.start(), 0);
    files->install(next);
    httplib::Client nextClient("127.0.0.1", next.port());
    to = &nextClient;
    EXPECT_EQ(served(20), photo);
    EXPECT_EQ(served(2), std::string(10, 'c'));
    EXPECT_EQ(served(33), std::string(10, 's'));
    EXPECT_EQ(files->bytesOf(10000001), 10u);
    // The account's 20 bytes were counted again from the store, so a single byte is still too much
    // for the new service.
    EXPECT_EQ(upload(3, "x", other), 507) << "the share counts what the file takes";
    next.stop();
}

}  // namespace
