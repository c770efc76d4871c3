/*
 * Runs company screens against an HTTP server inside the test process. SetUp installs the peer
 * services, starts the server and points the service hosts at it, then puts a navigation stack on
 * a test window. A test drives the interface, waits until the server has counted a request, and
 * reads back the posted form or the recorded usage events. TearDown lets outstanding requests
 * finish before it stops the server and deletes the home.
 */
#pragma once

#include "net/HttpTransport.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/publishing/DictionaryService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/publishing/PublishService.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include "tests/support/DemoEmployer.h"
#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"
#include "tests/support/UsageReports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A fresh home, the manual clock, the demo employer logged in with a ticket, and the local web
// API peer with the company profile and its option lists; a navigation stack on the window.
class CompanyTest : public ::testing::Test, protected SettlingFixture {
protected:
    static constexpr uint64_t kUid = 10000001;

    void SetUp() override {
        static int counter = 0;
        // Taken before this test sends anything, so the baseline holds only requests that were
        // already running.
        runningBefore() = HttpTransport::shared().runningCount();
        // The static counter outlives each fixture object, so successive tests in one process pass
        // "0", "1", "2" and do not share a directory name.
        home_ = freshTestHome("company", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        IMUIUtility::resetForTesting();
        logInDemoEmployer(kUid);
        // The profile is read from one service and updated through another, on the same records.
        profiles.setCompanyRecords(records);
        profiles.install(http);
        shops.install(http);
        dictionaries.install(http);
        // A failure here leaves SetUp at once, so the hosts are not redirected; the base URL is
        // read only after the start has succeeded.
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        // Must come first: requests still under way need the server, the clock and the home that
        // the lines below take away.
        settle();
        settleTestUsageReports();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    void settle() {
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.5);
    }
    size_t asked(const char* path) { return http.requestsTo(path).size(); }
    // The count is a total since the server began, not the number of new requests: a test's second
    // save waits for 2. On a timeout the assertion leaves only this helper, and the test body goes
    // on.
    void waitFor(const char* path, size_t count) {
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return asked(path) >= count; }, 10)) << path;
        settle();
    }
    // The form fields of the last request to the path, without the HTTP client's common ones.
    std::map<std::string, std::string> lastForm(const char* path) {
        std::map<std::string, std::string> form;
        auto sent = http.requestsTo(path);
        if (sent.empty()) return form;
        // Built from an empty object, this yields just the fields the client adds by itself; their
        // keys are then filtered out below.
        const fd::Value common = IMHTTPClient::commonParameters(fd::Value::object());
        for (const auto& [key, value] : sent.back().formPairs())
            if (!common.contains(key)) form[key] = value;
        return form;
    }
    // The usage events of that name not yet sent, as recorded.
    static std::vector<fd::Value> usageEvents(const std::string& name) {
        auto& reporter = IMReport::shareIntance();
        // Lets the reporter's queue drain first, so that events recorded just before the call are
        // among the pending lines.
        reporter.waitForQueue();
        std::vector<fd::Value> out;
        for (const auto& line : reporter.pendingLines()) {
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            if (record.value("k", "") == name) out.push_back(record);
        }
        return out;
    }
    static std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
    peer::HttpPeer http;
    std::shared_ptr<peer::CompanyRecords> records = std::make_shared<peer::CompanyRecords>();
    peer::InterviewCandidateService profiles;
    peer::PublishService publishing;
    // Built from two members declared above it. Members are initialised in declaration order, so
    // publishing and records must stay ahead of this line.
    peer::BatchPublishService shops{publishing, records};
    peer::DictionaryService dictionaries;
};
