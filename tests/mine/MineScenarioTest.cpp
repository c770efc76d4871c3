#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"

#include "peers/http/server/LocalServerSettings.h"
#include "peers/http/server/HttpExchange.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"

#include "tests/support/ScenarioRun.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoUid = "10000001";

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::map<std::string, std::string> asMap(const Pairs& pairs) { return {pairs.begin(), pairs.end()}; }

// What the run left in the demo account's own database.
struct Stored {
    std::map<std::string, std::string> keyValues;
    std::optional<bool> sound;
};

Stored readStored(const fs::path& home) {
    Stored stored;
    SqliteDatabase db((home / "Documents" / kDemoUid).string());
    if (!db.open()) return stored;
    if (auto rows = db.executeQuery("SELECT key, value FROM keyvalues"))
        while (rows->next()) stored.keyValues[rows->stringForColumn("key").value_or("")] = rows->stringForColumn("value").value_or("");
    if (auto rows = db.executeQuery("SELECT isopensound FROM localuser WHERE uid = ?", fd::Value::array({kDemoUid})))
        if (rows->next()) stored.sound = rows->boolForColumn("isopensound");
    db.close();
    return stored;
}

std::string pngsMissing(const fs::path& dir, std::initializer_list<const char*> names) {
    std::string missing;
    for (const char* name : names) {
        std::error_code ec;
        if (fs::file_size(dir / name, ec) < 1000 || ec) missing += std::string(name) + " ";
    }
    return missing;
}

}  // namespace

// The demo account's mine tab from login to logout: the profile editor changed and saved, the
// share page's share panel, message settings, feedback, about and common problems, then the
// logout confirmed. The peers must have received the change and the feedback, and the account's
// database must hold what the screens stored.
TEST(MineScenario, TheMineTabFromLoginToLogout) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const TestFolder folder("tessel-mine-" + std::to_string(::getpid()));
    const fs::path dir = folder.path();
    fs::create_directories(dir / "home");
    const fs::path config = dir / "tessel.json";
    std::ofstream(config) << peer::localServerSettings();
    // The camera's picture for the editor's photo.
    fs::copy_file(fs::path(source) / "resources/images/companyOptionP2@2x.png", dir / "office.png");
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    std::vector<peer::HttpExchange> updates, feedback, profileLoads, companyInfos;
    const std::string home = (dir / "home").string(), configText = config.string(),
                      script = (fs::path(source) / "tests/mine/mine.scenario").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", configText.c_str(),
                          "--script", script.c_str()};
    std::ostringstream out, err;
    const int code = tessel::Runner::run(8, argv, out, err, [&](const tessel::LocalPeers& peers) {
        updates = peers.requestsTo("/doduzor/forwarding/setcominfo");
        feedback = peers.requestsTo("/leavewordsubmit/");
        profileLoads = peers.requestsTo("/doduzor/forwarding/getcompanyinfo2");
        companyInfos = peers.requestsTo("/doduzor/forwarding/getuserinfo2");
    });
    fs::current_path(before);
    const std::string said = out.str();
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;
    expectEveryRequestServed(err.str(), "tests/mine/mine.scenario");

    // The editor loaded the profile; one save carried the chosen nature and the typed contact.
    EXPECT_GE(profileLoads.size(), 1u);
    EXPECT_GE(companyInfos.size(), 1u);
    ASSERT_EQ(updates.size(), 1u);
    const auto sent = asMap(updates[0].formPairs());
    EXPECT_EQ(sent.count("entType") ? sent.at("entType") : "", "2");
    EXPECT_EQ(sent.count("contast") ? sent.at("contast") : "", "李经理");
    EXPECT_EQ(sent.count("phone") ? sent.at("phone") : "", "13800138000");
    EXPECT_EQ(sent.count("typeid") ? sent.at("typeid") : "", "2");
    // The camera's photo was uploaded first; the update lists it as a new photo without label.
    const std::string urls = sent.count("urls") ? sent.at("urls") : "";
    EXPECT_EQ(urls.size() > 2 ? urls.substr(urls.size() - 2) : urls, "||") << urls;
    // The feedback went out once, with the comment, the version and the phone.
    ASSERT_EQ(feedback.size(), 1u);
    const auto form = asMap(feedback[0].queryPairs());
    const std::string content = form.count("txtContent") ? form.at("txtContent") : "";
    EXPECT_EQ(content.rfind("招聘很方便，希望增加更多行业的职位模板", 0), 0u) << content;
    EXPECT_NE(content.find("[版本号:"), std::string::npos) << content;
    EXPECT_EQ(form.count("txtPhone") ? form.at("txtPhone") : "", "13900139000");

    // What the screens stored for the account: the saved completeness (demo's company record is
    // complete, and stays so), the seen message row and settings badge, the sound switched off.
    const Stored stored = readStored(dir / "home");
    EXPECT_EQ(stored.keyValues.count("Job_CompanyInfo_per") ? stored.keyValues.at("Job_CompanyInfo_per") : "", "100");
    EXPECT_EQ(stored.keyValues.count("消息提醒_403") ? stored.keyValues.at("消息提醒_403") : "", "1");
    EXPECT_EQ(stored.keyValues.count("Im_Setting_Badge_Showed_403") ? stored.keyValues.at("Im_Setting_Badge_Showed_403")
                                                                    : "",
              "1");
    EXPECT_EQ(stored.sound, std::optional<bool>(false));

    const char* keep = std::getenv("TESSEL_SCREENSHOT_DIR");
    const std::initializer_list<const char*> pngs = {
        "mine-tab.png",      "company-editor.png", "company-nature.png", "company-editor-photo.png",
        "mine-tab-saved.png",
        "share-page.png",    "share-panel.png",    "settings.png",       "message-settings.png",
        "feedback.png",      "about.png",          "common-problems.png", "logout-sheet.png"};
    EXPECT_EQ(pngsMissing(dir, pngs), "");
    if (keep)
        for (const char* png : pngs) {
            std::error_code ec;
            fs::copy_file(dir / png, fs::path(keep) / png, fs::copy_options::overwrite_existing, ec);
        }
}
