/*
 * Uploads single pictures and lists to a local peer and compares what the delegates are told with
 * what the peer received. The recorders store the callbacks, and runUntil drives the main loop
 * until a recorder or the peer shows the awaited state. Queued replies are used up in order, which
 * decides the picture that succeeds or fails. The last test runs a second peer of its own, loaded
 * with slow connections.
 */
#include "NetTestSupport.h"

#include "net/ServiceHosts.h"
#include "storage/memory/IMMemMgr.h"
#include "net/upload/MutableImageUpLoadProxy.h"
#include "foundation/Bundle.h"
#include "tests/support/RawConnection.h"

#include <memory>

namespace {

// Writes the callbacks as text into one list, so a single comparison checks their order as well as
// their content.
struct ListRecorder : MutableImageUpLoadProxyDelegate {
    std::vector<std::string> events;
    // No value means the proxy reported no list at all, as it does for an upload without pictures;
    // that differs from an empty vector.
    std::optional<std::vector<std::string>> urls;
    bool completed = false;
    void uploadSuccessFromIndexAndUrl(int64_t index, const std::string& url) override {
        events.push_back("ok " + std::to_string(index) + " " + url);
    }
    void uploadSuccessFromIndex(int64_t index) override { events.push_back("ok " + std::to_string(index)); }
    void uploadFailFromIndex(int64_t index) override { events.push_back("fail " + std::to_string(index)); }
    void uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& list, const std::any& data) override {
        completed = true;
        urls = list;
        // The cast throws unless userData holds a std::string, so the tests wrap their text in one
        // instead of passing a literal.
        events.push_back("done " + std::any_cast<std::string>(data));
    }
};

// Success and failure are both optional, so a test can wait for whichever comes first. A failed
// upload then ends the wait at once instead of using up the time limit.
struct OneRecorder : UpLoadImageProxyDelegate {
    std::optional<std::string> url;
    std::any custom;
    std::optional<std::string> failure;
    int64_t lastWritten = 0, expected = 0;
    void uploadImageSuccessAndWithCustomData(const std::string& u, const std::any& c) override { url = u; custom = c; }
    void uploadImageFail(const std::string& message) override { failure = message; }
    void uploadImageProgressAndTotalBytesExpectedToWrite(int64_t w, int64_t e) override { lastWritten = w; expected = e; }
};

class PictureUploadTest : public NetTest {};

TEST_F(PictureUploadTest, OnePictureHeadersBodyAndAddress) {
    peer.on("POST", "/store", peer::HttpReply::text("abc.jpg", "text/plain"));
    auto recorder = std::make_shared<OneRecorder>();
    auto proxy = std::make_shared<UpLoadImageProxy>();
    proxy->delegate = recorder;
    UpLoadImageDataMode model;
    // The length is 2 marker bytes, 9 letters and 2 marker bytes, 13 in all, the same figure the
    // progress checks expect.
    model.imageData = std::string("\xff\xd8jpegbytes\xff\xd9", 13);
    model.uploadUrl = url("/store");
    model.subPath = "/userauth/pp/";
    model.customData = std::string("cell-3");
    proxy->uploadImage(model);
    ASSERT_TRUE(runUntil([&] { return recorder->url || recorder->failure; }));
    // The reported address is the subPath followed by the reply's text: "/userauth/pp/" and
    // "abc.jpg".
    EXPECT_EQ(recorder->url, "/userauth/pp/abc.jpg");
    EXPECT_EQ(std::any_cast<std::string>(recorder->custom), "cell-3");
    EXPECT_EQ(recorder->lastWritten, 13);
    EXPECT_EQ(recorder->expected, 13);

    auto request = peer.requests().at(0);
    EXPECT_EQ(request.body, model.imageData);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Content-Type", "application/octet-stream"}, {"Pic-Flash", "1"}, {"Pic-Path", "/userauth/pp/"},
        {"Pic-Size", "640*0"}, {"Pic-Bulk", "0"}, {"Pic-dpi", "0"}, {"Pic-Cut", "0*0*0*0"},
        {"Pic-IsAddWaterPic", "true"}, {"File-Extensions", "jpg"}};
    for (const auto& [field, value] : expected) EXPECT_EQ(request.header(field), value) << field;
    // No ticket has been set at this point, so there is nothing to send as a cookie.
    EXPECT_FALSE(request.hasHeader("Cookie"));
    // The Pic- fields are set in their order.
    std::vector<std::string> order;
    // The order is read from the client's own request; fields without the "Pic-" prefix, such as
    // "File-Extensions", are skipped.
    for (const auto& [name, value] : proxy->client->urlRequest()->headers.all())
        if (name.rfind("Pic-", 0) == 0) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Pic-Flash", "Pic-Path", "Pic-Size", "Pic-Bulk", "Pic-dpi", "Pic-Cut",
                                               "Pic-IsAddWaterPic"}));

    // A logged-in user's upload carries the ticket to a ticket origin, so the picture is the
    // account's; to another origin it carries none.
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=7&TK=abc\";");
    // Both addresses lead to the same peer and differ only in the host name, so a difference in
    // the cookie can come only from the address.
    for (const std::string& address : {url("/store"), "http://localhost:" + std::to_string(peer.port()) + "/store"}) {
        // Without this the wait would end at once on the previous round's address.
        recorder->url.reset();
        model.uploadUrl = address;
        proxy->uploadImage(model);
        ASSERT_TRUE(runUntil([&] { return recorder->url || recorder->failure; })) << address;
    }
    ASSERT_EQ(peer.requests().size(), 3u);
    // rfind from position 0 is a prefix test, so further cookie text may follow the ticket.
    EXPECT_EQ(peer.requests()[1].header("Cookie").rfind("PPU=\"UID=7&TK=abc\";", 0), 0u) << peer.requests()[1].header("Cookie");
    EXPECT_FALSE(peer.requests()[2].hasHeader("Cookie"));
    IMMemMgr::sharedInstance().userPPU.reset();
}

TEST_F(PictureUploadTest, ListWithAFailureInTheMiddle) {
    // The list goes to the upload service's root; the storage path travels only in "Pic-Path".
    peer.enqueue("POST", "/", peer::HttpReply::text("a.jpg"));
    // The second picture fails with status 500, and the list must still go on to the third.
    peer.enqueue("POST", "/", peer::HttpReply::text("broken", "text/plain", 500));
    peer.enqueue("POST", "/", peer::HttpReply::text("c.jpg"));
    ServiceHosts::shared().setPictureUploadUrl(peer.baseUrl());
    auto recorder = std::make_shared<ListRecorder>();
    auto list = std::make_shared<MutableImageUpLoadProxy>();
    list->delegate = recorder;
    list->imageDatas = {"one", "two", "three"};
    list->userData = std::string("form");
    list->upload();
    ASSERT_TRUE(runUntil([&] { return recorder->completed; }));
    // A success makes two callbacks, first with the address and then with the index alone, while a
    // failure makes one. The closing event comes after them.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ok 0 /userauth/pp/a.jpg", "ok 0", "fail 1",
                                                          "ok 2 /userauth/pp/c.jpg", "ok 2", "done form"}));
    // Failed pictures leave no gap, so a position here is not a picture index: c.jpg stands at
    // position 1 but was picture 2.
    EXPECT_EQ(recorder->urls, (std::vector<std::string>{"/userauth/pp/a.jpg", "/userauth/pp/c.jpg"}));
    EXPECT_EQ(list->failCount(), 1u);
    auto bodies = peer.requests();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].body, "one");
    EXPECT_EQ(bodies[2].body, "three");
    for (const auto& sent : bodies) {
        EXPECT_EQ(sent.path, "/");
        EXPECT_EQ(sent.header("Pic-Path"), "/userauth/pp/");
    }

    // Asking again after the end reports the end again.
    recorder->events.clear();
    list->upload();
    // The loop does not run between the call and this check, so the end is reported from inside
    // upload().
    EXPECT_EQ(recorder->events, std::vector<std::string>{"done form"});
}

TEST_F(PictureUploadTest, EmptyListAndCancel) {
    auto recorder = std::make_shared<ListRecorder>();
    auto empty = std::make_shared<MutableImageUpLoadProxy>();
    empty->delegate = recorder;
    empty->userData = std::string("none");
    empty->upload();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"done none"});
    EXPECT_FALSE(recorder->urls.has_value());

    recorder->events.clear();
    ServiceHosts::shared().setPictureUploadUrl(url("/userauth/pp/"));
    // The queued reply answers the first request; the standing one set below answers the second.
    peer.enqueue("POST", "/userauth/pp/", peer::HttpReply::text("a.jpg"));
    peer::HttpReply held = peer::HttpReply::text("b.jpg");
    // The held reply keeps the second picture's request open, so cancel() strikes in the middle of
    // an upload.
    held.hold = true;
    peer.on("POST", "/userauth/pp/", held);
    auto list = std::make_shared<MutableImageUpLoadProxy>();
    list->delegate = recorder;
    list->userData = std::string("x");
    list->imageDatas = {"one", "two", "three"};
    list->upload();
    ASSERT_TRUE(runUntil([&] { return peer.requestCount() >= 2; }));
    list->cancel();
    ASSERT_TRUE(runUntil([&] { return recorder->events.size() >= 3; }));
    // The condition is never true, so the loop runs for the full 0.2 s and a third upload or a
    // closing event would have time to show up.
    runUntil([] { return false; }, 0.2);
    // Cancelling reports the running picture as failed, but there is no "done" event and the third
    // picture is not sent.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"ok 0 /userauth/pp/a.jpg", "ok 0", "fail 1"}));
    EXPECT_EQ(peer.requestCount(), 2u);
    EXPECT_EQ(list->failCount(), 1u);
}

// 200 local clients dripping a byte a second, half in their heads and half in their bodies, do
// not hold up a picture the app uploads, though each may take minutes over its whole request.
TEST_F(PictureUploadTest, APictureGoesUpBesideTwoHundredDrippingClients) {
    // The limits are far longer than the test, so the peer does not drop the slow clients and
    // lighten its own load.
    peer::HttpPeer::Options options;
    options.requestSeconds = 600;
    options.headSeconds = 600;
    options.bodyGraceSeconds = 600;
    peer::HttpPeer server(options);
    ASSERT_GT(server.start(), 0);
    server.on("POST", "/store", peer::HttpReply::text("abc.jpg", "text/plain"));
    // The raw pointers below stay valid when this vector grows, because only the unique_ptrs move.
    // It is declared before the two Drip objects and so outlives them.
    std::vector<std::unique_ptr<RawConnection>> clients;
    std::vector<RawConnection*> inHead, inBody;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(clients.back()->connected());
        // Even clients have sent nothing yet and stay in their heads. Odd ones send a whole head
        // that promises 100000 bytes, which at a byte a second would take over 27 hours.
        if (i % 2 == 0) {
            inHead.push_back(clients.back().get());
            continue;
        }
        ASSERT_TRUE(clients.back()->send("POST /store HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"));
        inBody.push_back(clients.back().get());
    }
    Drip heads(inHead, 1.0);
    Drip bodies(inBody, 1.0, "");
    auto recorder = std::make_shared<OneRecorder>();
    auto proxy = std::make_shared<UpLoadImageProxy>();
    proxy->delegate = recorder;
    UpLoadImageDataMode model;
    model.imageData = std::string(200 * 1024, 'j');
    model.uploadUrl = server.baseUrl() + "/store";
    model.subPath = "/userauth/pp/";
    proxy->uploadImage(model);
    // The short limit is part of the check: the picture has five real seconds to get through, not
    // the usual ten.
    ASSERT_TRUE(runUntil([&] { return recorder->url || recorder->failure; }, 5));
    EXPECT_EQ(recorder->url, "/userauth/pp/abc.jpg") << recorder->failure.value_or("");
}

}  // namespace
