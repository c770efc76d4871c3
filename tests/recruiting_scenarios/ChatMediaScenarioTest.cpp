#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"

#include "peers/http/server/HttpExchange.h"
#include "peers/http/server/LocalServerSettings.h"
#include "peers/messaging/MessagingPeer.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoUid = "10000001";

struct SentRow {
    std::string content;
    int sendStatus = -1;
};

// The messages the demo account sent, as its own database holds them.
std::vector<SentRow> sentRows(const fs::path& home) {
    std::vector<SentRow> rows;
    SqliteDatabase db((home / "Documents" / kDemoUid).string());
    if (!db.open()) return rows;
    if (auto rs = db.executeQuery("SELECT content, send_status FROM cloudMsgLog WHERE isrecrived = 0 ORDER BY msgid"))
        while (rs->next())
            rows.push_back({rs->stringForColumn("content").value_or(""), static_cast<int>(rs->intForColumn("send_status"))});
    db.close();
    return rows;
}

size_t countWith(const std::vector<std::string>& texts, const std::string& piece) {
    size_t n = 0;
    for (const auto& t : texts) n += t.find(piece) != std::string::npos;
    return n;
}

}  // namespace

// From 李娜's conversation the demo account sends a camera picture, an album picture, a held
// voice message and a post card: the picture host takes the uploads, the messaging peer receives
// the four messages and answers them, the conversation shows them without a failed mark and the
// account's database holds them as sent.
TEST(ChatMediaScenario, PicturesAVoiceAndAPostCardGoOutAndShowSent) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const TestFolder folder("tessel-chat-media-" + std::to_string(::getpid()));
    const fs::path dir = folder.path();
    const fs::path album = dir / "home" / "Photos" / "Saved Photos";
    fs::create_directories(album);
    const fs::path config = dir / "tessel.json";
    std::ofstream(config) << peer::localServerSettings();
    fs::copy_file(fs::path(source) / "resources/images/companyOptionP3@2x.png", dir / "camera.png");
    fs::copy_file(fs::path(source) / "resources/images/companyOptionP2@2x.png", album / "album.png");
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    std::vector<peer::HttpExchange> pictures, voices, posts;
    std::vector<std::string> sent;
    const std::string home = (dir / "home").string(), configText = config.string(),
                      script = (fs::path(source) / "tests/recruiting/chat-media.scenario").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", configText.c_str(),
                          "--script", script.c_str()};
    std::ostringstream out, err;
    const int code = tessel::Runner::run(8, argv, out, err, [&](const tessel::LocalPeers& peers) {
        pictures = peers.requestsTo("/upload");
        voices = peers.requestsTo("/voiceupload");
        posts = peers.requestsTo("/misc/getpostinfo");
        if (auto* messaging = peers.messaging())
            for (const auto& packet : messaging->packetsOf("msg", "send_tmp")) {
                CMsgPBContent message;
                message.ParseFromString(packet.envelope.protocol_content());
                sent.push_back(message.msg_data());
            }
    });
    fs::current_path(before);
    const std::string said = out.str();
    expectEveryRequestServed(err.str(), "tests/recruiting/chat-media.scenario");
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;

    // Two pictures and a voice were uploaded, the post asked for once.
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_EQ(voices.size(), 1u);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].queryValue("postid"), "30007");
    // The messaging peer received each: two pictures, a voice and the post card of origin 1.
    std::string sentText;
    for (const auto& m : sent) sentText += m + "\n";
    ASSERT_EQ(sent.size(), 4u) << sentText;
    EXPECT_EQ(countWith(sent, "<capimg"), 2u);
    EXPECT_EQ(countWith(sent, "<voice"), 1u);
    EXPECT_EQ(countWith(sent, "<bell"), 1u);
    EXPECT_EQ(countWith(sent, "k=\"1\""), 1u);
    EXPECT_EQ(countWith(sent, "tid=\"30007\""), 1u) << sentText;

    // "我的职位" offered demo's positions on show (服务员, 收银员, 传单派发) and none of the others.
    const auto offeredAt = said.find("ok: dump");
    ASSERT_NE(offeredAt, std::string::npos) << said;
    const auto at = said.find("ok: dump", offeredAt + 1);
    ASSERT_NE(at, std::string::npos) << said;
    const std::string offered = said.substr(offeredAt, at - offeredAt);
    for (const char* shown : {"\"服务员\"", "\"收银员\"", "\"传单派发\""})
        EXPECT_NE(offered.find(shown), std::string::npos) << shown << "\n" << offered;
    for (const char* hidden : {"\"厨师\"", "\"保洁员\"", "\"前台接待\"", "写字楼保洁"})
        EXPECT_EQ(offered.find(hidden), std::string::npos) << hidden << "\n" << offered;
    // On screen: the card with its title and the post, and no failed mark or failed upload.
    const std::string dump = said.substr(at);
    EXPECT_NE(dump.find("\"我为您推荐：\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"传单派发\""), std::string::npos) << dump;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Button (") != std::string::npos && line.find("\"!\"") != std::string::npos)
            EXPECT_NE(line.find(" hidden"), std::string::npos) << line;
        EXPECT_EQ(line.find("图片上传失败"), std::string::npos) << line;
    }

    // Stored as sent: every picture and voice row (and the card, stored by its answer) has send_status 0.
    const auto rows = sentRows(dir / "home");
    size_t media = 0, cards = 0;
    for (const auto& row : rows) {
        const bool isMedia = row.content.find("<capimg") != std::string::npos || row.content.find("<voice") != std::string::npos;
        const bool isCard = row.content.find("<bell") != std::string::npos;
        media += isMedia;
        cards += isCard;
        if (isMedia || isCard) EXPECT_EQ(row.sendStatus, 0) << row.content;
    }
    EXPECT_EQ(media, 3u);
    EXPECT_EQ(cards, 1u);

    const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR");
    for (const char* png : {"chat-media-posts.png", "chat-media-sent.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
        if (keep && !ec) fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing, ec);
    }
}
