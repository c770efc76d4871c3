#pragma once

#include "tests/recruiting/RecruitingFixture.h"
#include "tests/support/PairValue.h"

#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/Device.h"
#include "foundation/UrlOpener.h"
#include "peers/http/server/HttpPeer.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "tests/net/UsageEventReading.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <string>
#include <vector>

// A reply of the request base's first envelope, respData holding the JSON text.
inline peer::HttpReply detailReply(const std::string& inner) {
    return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", inner}}.dump());
}

// A reply whose connection drops: the request fails.
inline peer::HttpReply detailDropped() {
    peer::HttpReply cut = peer::HttpReply::json("{}");
    cut.dropConnection = true;
    return cut;
}

inline std::string detailPair(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    return pairValue(pairs, key, "<absent>");
}

// The logged-in user 700 with a ticket the local peers read, the service hosts on a local HTTP
// peer, and a base screen in a navigation controller as the window's root.
class DetailTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        giveTicket();
        makeVip();
        http.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
        ASSERT_TRUE(serveFrom(http));
        fd::UrlOpener::shared().clear();
        showRoot(screen, nav);
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        http.stop();
        fd::UrlOpener::shared().clear();
        fd::Device::current().reset();
    }

    std::vector<peer::HttpExchange> sent(const std::string& path) const { return http.requestsTo(path); }
    static std::string form(const peer::HttpExchange& e, const std::string& key) { return detailPair(e.formPairs(), key); }
    static std::string query(const peer::HttpExchange& e, const std::string& key) {
        return detailPair(e.queryPairs(), key);
    }
    // Requests go and their replies are handled; alerts finish animating.
    void settle() {
        ui::drive::advance(0.4);
        requestsAnswered();
        ui::drive::advance(0.4);
    }
    // Waits until `count` requests reached the path and their answers were handled.
    void waitFor(const std::string& path, size_t count = 1) {
        ui::drive::advance(0.4);  // alerts close and hand over first
        fd::RunLoop::main().runUntil([&] { return sent(path).size() >= count; }, 10);
        settle();
    }
    bool shows(const std::string& text) const {
        return ui::drive::findByText(*ui::drive::keyWindow(), text) != nullptr;
    }
    static std::string hint() {
        return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : std::string();
    }
    // The usage events of that name recorded so far, in recording order.
    std::vector<fd::Value> events(const std::string& name) {
        settleUsageReports();
        std::vector<fd::Value> out;
        for (const auto& line : usage_events::lines(http)) {
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            if (record.value("k", "") == name) out.push_back(record);
        }
        return out;
    }

    peer::HttpPeer http;
    std::shared_ptr<IMBaseViewController> screen;
    std::shared_ptr<ui::NavigationController> nav;
};
