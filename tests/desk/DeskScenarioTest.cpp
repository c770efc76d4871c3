#include "storage/managers/IMDataBaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "apps/tessel/Runner.h"

#include "account/IMLoginProxy.h"
#include "foundation/NotificationCenter.h"
#include "ui/ApplicationHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/ScenarioRun.h"
#include "tests/support/TesselProgram.h"

namespace fs = std::filesystem;

namespace {


// The dump that follows a step's line: the lines up to the next step's outcome.
std::string dumpAfter(const std::string& out, const std::string& stepLine) {
    auto at = out.find(stepLine);
    if (at == std::string::npos) return "";
    auto end = out.find("\nline ", at + stepLine.size());
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::vector<std::string> navigationTitles(const std::string& dump) {
    std::vector<std::string> titles;
    std::istringstream lines(dump);
    bool inBar = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("NavigationBar (") != std::string::npos) {
            inBar = true;
            continue;
        }
        std::smatch m;
        if (inBar && std::regex_search(line, m, std::regex(R"(Label \([^)]*\) "([^"]*)\")")) &&
            line.find("hidden") == std::string::npos) {
            titles.push_back(m[1]);
            inBar = false;
        }
    }
    return titles;
}

std::vector<std::string> tabTitles(const std::string& dump) {
    std::vector<std::string> titles;
    std::regex button(R"(TabBarButton \([^)]*\) "([^"]*)\")");
    for (std::sregex_iterator it(dump.begin(), dump.end(), button), end; it != end; ++it) titles.push_back((*it)[1]);
    return titles;
}

}  // namespace

TEST(DeskScenario, FreshStartLogsInAndLandsOnTheDesk) {
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path scenario = fs::path(source) / "tests/desk/desk.scenario";
    const fs::path dir = scenarioFolder("desk");
    const fs::path config = dir / "tessel.json";
    const fs::path before = fs::current_path();
    fs::current_path(dir);

    // What the connection does, in the order of the steps' outcomes.
    std::ostringstream out, err;
    auto& center = fd::NotificationCenter::defaultCenter();
    auto logins = center.addObserver(kNotificationSocketLoginSucceed, nullptr,
                                     [&](const fd::Notification&) { out << "[socket login]\n"; });
    auto foreground = center.addObserver(ui::ApplicationHost::kWillEnterForegroundNotification, nullptr,
                                         [&](const fd::Notification&) {
                                             out << "[foreground: status "
                                                 << IMLoginProxy::shareInstance().currentStatus << "]\n";
                                         });
    const std::string home = (dir / "home").string(), configText = config.string(), script = scenario.string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", configText.c_str(),
                          "--script", script.c_str()};
    const int code = tessel::Runner::run(8, argv, out, err);
    center.removeObserver(logins);
    center.removeObserver(foreground);
    fs::current_path(before);
    const std::string said = out.str();
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;
    expectEveryRequestServed(err.str(), "tests/desk/desk.scenario");

    // The guest desk: the four tabs, only the invite tab's screen shows (its bar holds the
    // segment control, "批量抢" first).
    const std::string guest = dumpAfter(said, "ok: dump");
    EXPECT_EQ(tabTitles(guest), (std::vector<std::string>{"消息", "人才", "管理", "设置"}));
    EXPECT_EQ(navigationTitles(guest), std::vector<std::string>{"批量抢"});
    // The logged-in desk opens on the message tab; "set" selects the mine tab, "zp_apply" the manager tab.
    std::vector<std::string> deskTitles;
    for (size_t at = said.find("ok: dump"); at != std::string::npos; at = said.find("ok: dump", at + 1)) {
        auto titles = navigationTitles(dumpAfter(said.substr(at), "ok: dump"));
        deskTitles.push_back(titles.empty() ? "" : titles.front());
    }
    // The message tab is titled by the account's company, or by its user name when it has none.
    const auto& mem = IMMemMgr::sharedInstance();
    const std::string owner = mem.zpVipInfo && mem.zpVipInfo->companyname && !mem.zpVipInfo->companyname->empty()
                                  ? *mem.zpVipInfo->companyname
                                  : mem.username.value_or("");
    EXPECT_FALSE(owner.empty());
    // The manager screen's bar carries its switch, "职  位" first.
    EXPECT_EQ(deskTitles, (std::vector<std::string>{"批量抢", owner, "我", "职  位"}));
    EXPECT_EQ(tabTitles(dumpAfter(said.substr(said.find("screenshot desk.png")), "ok: dump")),
              (std::vector<std::string>{"消息", "人才", "管理", "设置"}));

    // Back from the background: the connection was down and logs in again.
    const auto back = said.find("[foreground: status ");
    ASSERT_NE(back, std::string::npos) << said;
    EXPECT_EQ(said.substr(back, said.find(']', back) - back + 1),
              "[foreground: status " + std::to_string(IMLoginProxy::kStatusOffline) + "]");
    EXPECT_NE(said.find("[socket login]", back), std::string::npos) << said;

    for (const char* png : {"guest-desk.png", "desk.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }

    // The next start, a process of its own, shows the launch picture fetched at the desk entry; a
    // tap on it before the remembered account's desk is entered opens its link once it is. The
    // stored picture is given an hour on screen (the peer's 3 s may pass on a busy machine before
    // the scenario first looks), so it stays until the tap.
    {
        SqliteDatabase shared((fs::path(home) / "Documents" / IMDataBaseManageObject::kSharedFileName).string());
        ASSERT_TRUE(shared.open());
        ASSERT_TRUE(shared.executeUpdate("UPDATE imlaunchoperationinfo SET showtime = '3600'"));
        EXPECT_GE(shared.changes(), 1);
        shared.close();
    }
    std::ofstream(dir / "again.scenario")
        << "wait-for label \"launch_picture\"\ntap label \"launch_picture\"\n"
           "wait-for screen IMTabBarController timeout 15\nwait-for screen JobCompanySettingViewController\nstop\n";
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM is not set";
    const std::string command = tesselProgram() + " --headless --home '" + home + "' --config '" +
                                configText + "' --script '" + (dir / "again.scenario").string() + "' > '" +
                                (dir / "again.txt").string() + "' 2>&1";
    const int codeAgain = std::system(command.c_str());
    std::ifstream againOut(dir / "again.txt");
    const std::string saidAgain{std::istreambuf_iterator<char>(againOut), std::istreambuf_iterator<char>()};
    EXPECT_EQ(codeAgain, 0) << saidAgain;
    expectEveryRequestServed(saidAgain, "the desk's next start");
}

// The "offers" account's operations: the banner on the first login, the pop-up on the next one,
// each drawing the picture the peer serves, and neither left once closed.
TEST(DeskScenario, TheOffersAccountsDeskShowsTheBannerThenThePopUp) {
    const ScenarioRun run = runScenario("tests/desk/offers.scenario", "offers");
    ASSERT_EQ(run.code, 0) << run.said;
    EXPECT_NE(run.said.find("steps done, stopped"), std::string::npos) << run.said;
    auto read = [&run](const char* name) {
        std::ifstream in(run.dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string banner = read("offers-banner.txt"), popup = read("offers-popup.txt"), closed = read("offers-closed.txt");
    // The strip above the list, 75 points high, drawing the 320 x 75 picture (served at twice the pixels).
    EXPECT_TRUE(std::regex_search(
        banner, std::regex(R"(IMOperationDeskAdvertisementView \(0 0; 320 75\)\n *View \(0 0; 320 75\)\n *ImageView \(0 0; 320 75\) image 640x150\n)")))
        << banner;
    // The dimmed layer over the whole screen, its picture (280 x 400) drawn in the content view.
    EXPECT_TRUE(std::regex_search(
        popup, std::regex(R"(IMOperationWindow \(0 0; 320 568\)\n *View \(20 90; 280 408\)\n *ImageView \(0 0; 280 408\) image 560x800\n)")))
        << popup;
    EXPECT_EQ(popup.find("IMOperationDeskAdvertisementView"), std::string::npos) << popup;  // closed, it stays away
    EXPECT_EQ(closed.find("IMOperationWindow"), std::string::npos) << closed;
    expectScreenshots(run, {"offers-banner.png", "offers-popup.png"});
}

// A fresh installation stopped as soon as its guest desk shows, twice: the invite tab's showing,
// written only after the desk is shown, is not lost by the stop, and the install is logged once.
// The local peers are off, so the usage log keeps what it could not upload.
TEST(DeskScenario, AStopRightAfterTheGuestDeskKeepsItsShowingAndTheInstallIsLoggedOnce) {
    ASSERT_FALSE(tesselProgram().empty()) << "TESSEL_PROGRAM is not set";
    const fs::path dir = scenarioFolder("stopped-desk");
    const fs::path home = dir / "home", documents = home / "Documents";
    std::ofstream(dir / "guest.scenario") << "wait-for screen IMTabBarController\nstop\n";
    const std::string command = tesselProgram() + " --headless --no-local-peers --home '" + home.string() + "' --config '" +
                                (dir / "tessel.json").string() + "' --script '" + (dir / "guest.scenario").string() +
                                "' > '" + (dir / "said.txt").string() + "' 2>&1";
    auto single = [](const fs::path& file, const std::string& sql) -> std::optional<std::string> {
        SqliteDatabase db(file.string());
        if (!db.open()) return std::nullopt;
        auto rows = db.executeQuery(sql);
        std::optional<std::string> value;
        if (rows && rows->next()) value = rows->stringForColumnIndex(0);
        if (rows) rows->close();
        db.close();
        return value;
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const int code = std::system(command.c_str());
        const std::string said = readFile(dir / "said.txt");
        ASSERT_EQ(code, 0) << said;
        ASSERT_NE(said.find("line 2 ok: stop"), std::string::npos) << said;
        // The guest's own file: the one in Documents besides the shared file and SQLite's own.
        std::vector<fs::path> users;
        for (const auto& entry : fs::directory_iterator(documents)) {
            const std::string name = entry.path().filename().string();
            if (name != IMDataBaseManageObject::kSharedFileName && name.find('-') == std::string::npos)
                users.push_back(entry.path());
        }
        ASSERT_EQ(users.size(), 1u) << "the guest's file, made by the writes after the desk showed";
        const auto showings = single(users.front(), "SELECT value FROM keyvalues WHERE key = 'Job_CommentShow_Time'");
        ASSERT_TRUE(showings) << said;
        EXPECT_TRUE(std::regex_match(*showings, std::regex("[0-9]{8}," + std::to_string(start)))) << *showings;
        EXPECT_EQ(single(documents / IMDataBaseManageObject::kSharedFileName,
                         "SELECT COUNT(*) FROM imreportlog WHERE instr(logtext, 'k=tjob_installed') > 0"),
                  "1");
    }
}
