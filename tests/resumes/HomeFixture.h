#pragma once

#include "SearchFixture.h"

#include "net/report/IMReport.h"
#include "foundation/UserDefaults.h"
#include "resumes/search/home/JobMainSearchViewController.h"
#include "resumes/search/home/JobSearchHistoryManager.h"
#include "resumes/search/JobSearchViewController.h"
#include "tests/support/tabs/JobInviteTabStandIn.h"
#include "services/LocationServiceSimulator.h"
#include "tests/net/UsageEventReading.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <cstdio>
#include <set>

// The search against its local peer, with the invite tab's screen as the root of a navigation
// stack in the window (the home's host), no recent searches and no located device.
class HomeTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        fd::LocationServiceSimulator::shared().reset();
        fd::UserDefaults::standard().removeObjectForKey(JobSearchHistoryManager::kDefaultsKey);
        invite = std::make_shared<JobInviteTabStandIn>();
        nav = std::make_shared<ui::NavigationController>(invite);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        IMReport::shareIntance().waitForQueue();
        for (const auto& line : IMReport::shareIntance().pendingLines()) earlierEvents_.insert(line);
    }
    void TearDown() override {
        fd::LocationServiceSimulator::shared().reset();
        SearchTest::TearDown();
    }

    // The "搜简历" segment, with the home made on first use.
    std::shared_ptr<JobMainSearchViewController> homeOpened() {
        invite->chooseSegment(JobInviteTabStandIn::kResumeSearchSegment);
        ui::drive::advance(0.1);
        return invite->mainSearchViewController;
    }
    // The map service's place of this position.
    void homeMapAnswers(double latitude, double longitude, const std::string& body) {
        char path[128];
        std::snprintf(path, sizeof path, "/api/map/zbForTess/%f/%f/", longitude, latitude);
        http.on("GET", path, peer::HttpReply::json(body));
    }
    // Usage events recorded by this test with this name (and, when given, this field's value).
    size_t homeEvents(const std::string& name, const std::string& field = "", const std::string& value = "") {
        settleUsageReports();
        size_t n = 0;
        for (const auto& line : usage_events::lines(http)) {
            if (earlierEvents_.count(line)) continue;
            const fd::Value event = IMReport::p_revertFormatReportItem(line);
            n += event.value("k", "") == name && (field.empty() || event.value(field, "") == value);
        }
        return n;
    }
    // The search screen a search pushed (nullptr when none), taken off the stack again.
    std::shared_ptr<JobSearchViewController> homeSearchOpened() {
        ui::drive::advance(0.5);
        auto top = std::dynamic_pointer_cast<JobSearchViewController>(nav->viewControllers().back());
        if (top) {
            // Its first page (and loading view) comes and goes first.
            searchRunUntil([] { return IMUIUtility::loadingView() == nullptr; });
            ui::drive::advance(0.5);
            nav->popToRootViewController(false);
            ui::drive::advance(0.1);
        }
        return top;
    }
    std::string homeHint() const { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    std::shared_ptr<JobInviteTabStandIn> invite;
    std::shared_ptr<ui::NavigationController> nav;

private:
    std::set<std::string> earlierEvents_;
};
