#include <httplib.h>

#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/messages/PictureStore.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"

#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Two peers sharing one store, as the local peers do, with the default replies: the picture
// upload's and a circle picture server's.
struct TwoPeers {
    peer::PictureStore store;
    peer::HttpPeer upload, circle;
    std::vector<std::string> unserved;
    std::mutex mutex;

    TwoPeers() {
        for (auto* one : {&upload, &circle}) {
            one->start();
            peer::installNotServed(*one, [this](const peer::HttpExchange& request) {
                std::lock_guard lock(mutex);
                unserved.push_back(request.method + " " + request.path);
            });
        }
        peer::HostPeers hosts;
        hosts.add("picture_upload", upload);
        hosts.add("circle_thumb", circle);
        peer::installDefaultReplies(hosts, store);
    }
    std::vector<std::string> told() {
        std::lock_guard lock(mutex);
        return unserved;
    }
};

bool isNameShape(const std::string& name) {
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".jpg") return false;
    for (char c : name.substr(0, name.size() - 4))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Each upload is kept under a name the company photo list and a circle post's pictures can
// carry, and served back at the address it gave, by every peer sharing the store.
TEST(PictureStore, KeepsEveryUploadAndServesItOnEveryPeerAtTheAddressItGave) {
    TwoPeers peers;
    httplib::Client upload("127.0.0.1", peers.upload.port()), circle("127.0.0.1", peers.circle.port());
    const std::string first = std::string("\xff\xd8\xff\xe0", 4) + "first picture";
    const std::string second = std::string("\x89PNG\r\n\x1a\n", 8) + "second picture";
    auto one = upload.Post("/", {{"Pic-Path", "/userauth/pp/"}}, first, "application/octet-stream");
    auto two = upload.Post("/userauth/pp/", second, "application/octet-stream");
    // Only the picture host takes uploads.
    auto elsewhere = circle.Post("/userauth/pp/", second, "application/octet-stream");
    ASSERT_TRUE(one && two && elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    EXPECT_EQ(peers.told(), std::vector<std::string>{"POST /userauth/pp/"});
    ASSERT_EQ(one->status, 200);
    ASSERT_EQ(two->status, 200);
    // One counter for every peer, and names without the lists' separators.
    EXPECT_NE(one->body, two->body);
    for (const auto& name : {one->body, two->body}) {
        EXPECT_TRUE(isNameShape(name)) << name;
        EXPECT_EQ(name.find_first_of("-|,"), std::string::npos) << name;
        EXPECT_EQ(name.find("big"), std::string::npos) << name;
        EXPECT_EQ(name.find("tiny"), std::string::npos) << name;
    }
    struct Case {
        httplib::Client* client;
        std::string path, body, type;
    };
    const std::vector<Case> cases = {
        {&upload, "/userauth/pp/" + one->body, first, "image/jpeg"},
        {&circle, "/userauth/pp/" + one->body, first, "image/jpeg"},
        // A base ending in "/" before the path, and a thumbnail's query.
        {&circle, "//userauth/pp/" + one->body + "?w=300", first, "image/jpeg"},
        {&upload, "/userauth/pp/" + two->body, second, "image/png"},
    };
    for (const auto& c : cases) {
        auto got = c.client->Get(c.path);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->status, 200) << c.path;
        EXPECT_EQ(got->body, c.body) << c.path;
        EXPECT_EQ(got->get_header_value("Content-Type"), c.type) << c.path;
    }
    EXPECT_EQ(peers.store.count(), 2u);
    EXPECT_EQ(peers.told(), std::vector<std::string>{"POST /userauth/pp/"});
}

// A picture is served in the folder its upload named, and in that folder's small size; other
// paths, other folders and names the store never gave go on to the fallback (recorded unserved).
TEST(PictureStore, ServesOnlyTheFolderItWasGivenAndPassesOtherPathsOn) {
    TwoPeers peers;
    httplib::Client client("127.0.0.1", peers.upload.port());
    auto kept = client.Post("/", {{"Pic-Path", "/bidding/big/"}}, "bidding", "application/octet-stream");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->status, 200);
    EXPECT_EQ(client.Get("/bidding/big/" + kept->body)->body, "bidding");
    EXPECT_EQ(client.Get("/bidding/tiny/" + kept->body)->body, "bidding");
    const std::vector<std::string> passed = {
        "/userauth/pp/" + kept->body,                     // another folder
        "/bidding/big/" + kept->body.substr(0, 8) + "99.jpg",  // a name never given
        "/bidding/big/tessel-1.jpg",                      // not the store's shape
        "/userauth/pp/",
    };
    for (const auto& path : passed) {
        auto got = client.Get(path);
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->status, 404) << path;
    }
    const auto told = peers.told();
    ASSERT_EQ(told.size(), passed.size());
    for (size_t i = 0; i < passed.size(); ++i) EXPECT_EQ(told[i], "GET " + passed[i]);
}

// What cannot be kept is refused and names nothing.
TEST(PictureStore, RefusesAnUploadItCannotKeep) {
    struct Case {
        const char* what;
        std::string folder, body;
        int status;
    };
    const std::vector<Case> cases = {
        {"no picture", "/userauth/pp/", "", 400},
        {"a folder that climbs", "/userauth/../x/", "bytes", 400},
        {"a folder without its last slash", "/userauth/pp", "bytes", 400},
        {"a folder with a query", "/a/?b=/", "bytes", 400},
    };
    for (const auto& c : cases) {
        TwoPeers peers;
        httplib::Client client("127.0.0.1", peers.upload.port());
        auto got = client.Post("/", {{"Pic-Path", c.folder}}, c.body, "application/octet-stream");
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->status, c.status) << c.what;
        EXPECT_EQ(peers.store.count(), 0u) << c.what;
    }
    peer::PictureStore store(10);
    EXPECT_TRUE(store.keep("/userauth/pp/", "12345"));
    EXPECT_FALSE(store.keep("/userauth/pp/", "123456"));
    EXPECT_TRUE(store.keep("/userauth/pp/", "12345"));
    EXPECT_EQ(store.count(), 2u);
}

// The in-app pages' business upload keeps the form's picture and answers where it is served.
TEST(PictureStore, TheBusinessUploadKeepsTheFormsPicture) {
    TwoPeers peers;
    httplib::Client client("127.0.0.1", peers.upload.port());
    httplib::MultipartFormDataItems form = {{"fileImage", "business picture", "tesselUpload", "image/jpeg"}};
    auto got = client.Post("/tools/uploadpic/tessel", form);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->status, 200);
    const auto at = got->body.find("\"url\":\"");
    ASSERT_NE(at, std::string::npos) << got->body;
    const std::string url = got->body.substr(at + 7, got->body.find('"', at + 7) - at - 7);
    EXPECT_EQ(url.rfind("/userauth/pp/", 0), 0u) << url;
    EXPECT_EQ(client.Get(url)->body, "business picture");
    EXPECT_NE(got->body.find("\"code\":0"), std::string::npos) << got->body;
}

// Another account and a program without a ticket fill the store, and that account's company
// record and a circle post name every picture in it: a person's photo is still taken, and stays
// while the program goes on uploading. An account keeps only its own uploads, within its share;
// the pool of uploads without a ticket gives way, oldest first, whatever names them.
TEST(PictureStore, AStoreFilledByAnotherAccountStillTakesAPersonsPhoto) {
    TestFolder folder("pictures-filled");
    auto store = peer::PeerStore::open((folder.path() / "peers.sqlite").string()).store;
    ASSERT_TRUE(store);
    peer::PictureStore pictures(40, 20);
    pictures.keepIn(store);
    peer::HttpPeer upload;
    ASSERT_GT(upload.start(), 0);
    peer::HostPeers hosts;
    hosts.add("picture_upload", upload);
    pictures.install(hosts);
    httplib::Client client("127.0.0.1", upload.port());
    auto post = [&](const std::string& bytes, const std::string& cookie) {
        httplib::Headers headers = {{"Pic-Path", "/userauth/pp/"}};
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto got = client.Post("/", headers, bytes, "application/octet-stream");
        return got ? std::make_pair(got->status, got->body) : std::make_pair(0, std::string());
    };
    const std::string other = "PPU=\"UID=9&TK=other\"", person = "PPU=\"UID=10000001&TK=person\"";
    std::vector<std::string> named;
    for (int i = 0; i < 2; ++i) {
        auto [status, name] = post(std::string(10, char('a' + i)), other);
        ASSERT_EQ(status, 200);
        named.push_back(name);
    }
    EXPECT_EQ(post("x", other).first, 507) << "past the account's share";
    EXPECT_EQ(pictures.bytesOf(9), 20u);
    std::vector<std::string> pooled;
    for (int i = 0; i < 4; ++i) {
        auto [status, name] = post(std::string(10, char('k' + i)), "");
        ASSERT_EQ(status, 200);
        pooled.push_back(name);
    }
    std::string urls;
    for (const auto& name : named) urls += "http://127.0.0.1/userauth/pp/" + name + "|门面|";
    for (const auto& name : pooled) urls += "http://127.0.0.1/userauth/pp/" + name + "|门面|";
    ASSERT_TRUE(store->write("company", "9", R"({"urls":")" + urls + R"("})"));
    ASSERT_TRUE(store->apply({{"CREATE TABLE circle_posts(stateid INTEGER PRIMARY KEY, pictures TEXT)", {}},
                              {"INSERT INTO circle_posts(pictures) VALUES(?)", {urls}}}));

    const std::string photo(10, 'p');
    auto [status, name] = post(photo, person);
    ASSERT_EQ(status, 200) << name;
    auto served = [&](const std::string& kept) {
        auto got = client.Get("/userauth/pp/" + kept);
        return got && got->status == 200 ? got->body : std::string("(gone)");
    };
    EXPECT_EQ(served(name), photo);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(post(std::string(10, char('s' + i)), "").first, 200) << "the pool gives way";
    EXPECT_EQ(served(name), photo) << "the person's photo is the person's";
    EXPECT_EQ(served(named[0]), std::string(10, 'a')) << "and the other account's its own";
    for (const auto& gone : pooled) EXPECT_EQ(served(gone), "(gone)") << "named by a record that is not its uploader's";
    EXPECT_EQ(pictures.bytes(), 40u);
    EXPECT_EQ(pictures.bytesOf(10000001), 10u);
    upload.stop();
}

}  // namespace
