/*
 * Gives picture chat tests a local HTTP peer and helpers to read what was sent to it and which
 * usage events were recorded. SetUp starts the peer before the hosts are pointed at its address;
 * TearDown ends the base test before stopping it.
 */
#pragma once

#include "RecruitingFixture.h"

#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"

#include <any>
#include <string>
#include <vector>

// A recruiting test with a local web peer that every host points at.
class PictureChatTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        http.stop();
    }

    // Lets replies of the local peer arrive and their completions run.
    void settle(const std::function<bool()>& until, double seconds = 10) {
        // A timeout is not reported, so the caller has to check the outcome itself.
        fd::RunLoop::main().runUntil(until, seconds);
        ui::drive::advance(0.1);
    }
    // The index which counts from 0. Query pairs win over form pairs, and the markers tell a
    // missing request from a missing key.
    std::string sentValue(const std::string& path, const std::string& key, size_t which = 0) {
        auto sent = http.requestsTo(path);
        if (sent.size() <= which) return "<not sent>";
        for (const auto& [k, v] : sent[which].queryPairs())
            if (k == key) return v;
        for (const auto& [k, v] : sent[which].formPairs())
            if (k == key) return v;
        return "<absent>";
    }
    static std::vector<std::string> recordedUsageEvents(const std::string& name) {
        auto& reporter = IMReport::shareIntance();
        // Waits for queued work first, so events still being written are not missed.
        reporter.waitForQueue();
        std::vector<std::string> out;
        for (const auto& line : reporter.pendingLines()) {
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            if (record.value("k", "") == name) out.push_back(record.value("type", ""));
        }
        return out;
    }

    peer::HttpPeer http;
};

// What a proxy block received.
struct PictureChatAnswer {
    // Tells a block that never ran from one that reported failure.
    bool called = false;
    bool success = false;
    std::any result;
    std::string text() const {
        // The pointer form gives null instead of throwing when another type is held.
        const auto* t = std::any_cast<std::string>(&result);
        return t ? *t : "<not a text>";
    }
};
