#include "apps/tessel/LocalPeers.h"
#include "apps/tessel/Runner.h"

#include "payment/net/PayQvCentre.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/LocalServerSettings.h"

#include "tests/support/DrawnLines.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string rechargeScenarioForm(const peer::PayCentreService::Record& record, const std::string& key) {
    for (auto& [k, v] : record.form)
        if (k == key) return v;
    return "<absent>";
}

std::string rechargeScenarioCookie(const peer::PayCentreService::Record& record) {
    for (auto& [k, v] : record.headers)
        if (k == "Cookie" || k == "cookie") return v;
    return "";
}

}  // namespace

// Runs tests/payment/recharge.scenario through the app runner against its local peers on free
// ports: two recharges from the funds page, by WeChat Pay and through the Alipay app, each
// cancelled once in its app's screen (the balance shows each paid once and the cancelled not). The whole app runs here, so ctest runs it in a process of its own
// (tests_payment_scenario).
TEST(RechargeScenario, TwoRechargesFromTheFundsPage) {
    constexpr uint64_t kDemoUid = 10000001;
    if (!std::getenv("TESSEL_PAYMENT_SCENARIO")) GTEST_SKIP() << "run by ctest's tests_payment_scenario";
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    ASSERT_TRUE(source);
    const TestFolder folder("tessel-recharge-" + std::to_string(::getpid()));
    const fs::path dir = folder.path();
    fs::create_directories(dir / "home");
    std::ofstream(dir / "tessel.json") << peer::localServerSettings();
    // The scenario's links name the pay centre's pages at their default address: the app takes a
    // recharge link by its mark, from the pay centre's page, whatever host it names.
    const std::string script = (fs::path(source) / "tests/payment/recharge.scenario").string();

    // What the pay centre saw, taken as the local peers stop.
    std::vector<peer::PayCentreService::Record> seen;
    std::vector<std::string> issued;
    std::string demoTicket;
    tessel::LocalPeers::setStopObserver([&](const tessel::LocalPeers& peers) {
        if (peers.accounts()) demoTicket = peers.accounts()->lastTicketOf(kDemoUid);
        if (!peers.payCentre()) return;
        seen = peers.payCentre()->records();
        issued = peers.payCentre()->issuedPayIds();
    });
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    std::ostringstream out, err;
    const std::string home = (dir / "home").string(), config = (dir / "tessel.json").string();
    const char* argv[] = {"tessel", "--headless", "--home", home.c_str(), "--config", config.c_str(),
                          "--script", script.c_str()};
    const int code = tessel::Runner::run(8, argv, out, err);
    tessel::LocalPeers::setStopObserver(nullptr);
    fs::current_path(before);
    const std::string said = out.str();
    ASSERT_EQ(code, 0) << said << err.str();
    EXPECT_NE(said.find("steps done, stopped"), std::string::npos) << said;
    expectEveryRequestServed(err.str(), "tests/payment/recharge.scenario");

    // Looked at with the keyboard up after each amount: the scroll view fills the view under the
    // navigation bar, not the window's height.
    for (const char* typed : {"type \"100\"", "type \"50\""}) {
        const size_t at = said.find("ok: dump", said.find(typed));
        ASSERT_NE(at, std::string::npos) << typed << "\n" << said;
        const std::string dumped = said.substr(at, said.find("\nline ", at) - at);
        EXPECT_NE(dumped.find("View (0 64; 320 504)"), std::string::npos) << dumped;
        EXPECT_NE(dumped.find("ScrollView (0 0; 320 504)"), std::string::npos) << dumped;
    }

    // The gift alert draws its whole message and note, each on its two lines.
    for (const std::string text : {"您好，现在直销城市VIP用户有推广余额充值返优惠活动",
                                   "赠送优惠将在您完成充值后加入您的账号，请耐心等候！"}) {
        const std::vector<std::string> lines = drawnLines(said, text);
        EXPECT_EQ(lines.size(), 2u) << text << "\n" << said;
        std::string whole;
        for (const auto& line : lines) whole += line;
        EXPECT_EQ(whole, text) << said;
    }

    // The funds page, fetched by its web view with the ticket: at the opening and after each
    // paid recharge; the links a person tapped on it went to the recharge screen, not the page.
    std::vector<peer::PayCentreService::Record> pages;
    for (auto& record : seen)
        if (record.path == peer::PayCentreService::kAccountPage) pages.push_back(record);
    std::erase_if(seen, [](const auto& record) { return record.path == peer::PayCentreService::kAccountPage; });
    EXPECT_EQ(pages.size(), 3u);
    for (auto& page : pages) {
        EXPECT_TRUE(page.refusal.empty()) << page.refusal;
        EXPECT_EQ(rechargeScenarioCookie(page), "PPU=\"" + demoTicket + "\";");
    }

    // In order, for each channel: the gift query and the recharge cancelled in its app, not
    // confirmed; the gift query, a new recharge and its confirmation; each with the ticket.
    std::vector<std::string> paths;
    for (auto& record : seen) paths.push_back(record.path);
    const std::vector<std::string> cancelledThenPaid = {
        payqv::PayQvCentre::kCheckAppBidLimit, payqv::PayQvCentre::kCreateRecharge, payqv::PayQvCentre::kCheckAppBidLimit,
        payqv::PayQvCentre::kCreateRecharge, payqv::PayQvCentre::kGetOrder};
    std::vector<std::string> expected = cancelledThenPaid;
    expected.insert(expected.end(), cancelledThenPaid.begin(), cancelledThenPaid.end());
    EXPECT_EQ(paths, expected);
    ASSERT_EQ(seen.size(), 10u);
    ASSERT_EQ(issued.size(), 4u);
    ASSERT_FALSE(demoTicket.empty());
    for (auto& record : seen) {
        SCOPED_TRACE(record.path);
        EXPECT_TRUE(record.refusal.empty()) << record.refusal;
        EXPECT_EQ(rechargeScenarioCookie(record), "PPU=\"" + demoTicket + "\";");
    }
    EXPECT_EQ(rechargeScenarioForm(seen[0], "orderMoney"), "100.00");
    EXPECT_EQ(rechargeScenarioForm(seen[1], "channelId"), "117");
    EXPECT_EQ(rechargeScenarioForm(seen[1], "transType"), "2");
    EXPECT_EQ(rechargeScenarioForm(seen[3], "channelId"), "117");
    EXPECT_EQ(rechargeScenarioForm(seen[4], "payid"), issued[1]);
    EXPECT_EQ(rechargeScenarioForm(seen[5], "orderMoney"), "50.00");
    EXPECT_EQ(rechargeScenarioForm(seen[6], "channelId"), "119");
    EXPECT_EQ(rechargeScenarioForm(seen[8], "channelId"), "119");
    EXPECT_EQ(rechargeScenarioForm(seen[9], "payid"), issued[3]);
    for (const char* png : {"recharge-gift.png", "recharge-wechat.png", "recharge-alipay.png"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(dir / png, ec), 1000u) << png;
    }
}
