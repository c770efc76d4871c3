#pragma once

#include "PublishFixture.h"

#include "net/report/IMReport.h"
#include "foundation/Bundle.h"
#include "peers/http/publishing/JobEditService.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Job editing: the publishing fixture's user and peer, which also serves the job data of
// `vacancies` (newest first) for that user.
class EditTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        edits.setVacancies([this](uint64_t user) {
            std::lock_guard lock(vacanciesMutex);
            return user == static_cast<uint64_t>(kDemoUid) ? vacancies : std::vector<nlohmann::ordered_json>();
        });
        edits.install(http);
    }

    void setVacancies(std::vector<nlohmann::ordered_json> list) {
        std::lock_guard lock(vacanciesMutex);
        vacancies = std::move(list);
    }
    static void vipFlag(const fd::Value& isvip) { IMMemMgr::sharedInstance().zpVipInfo->isvip = isvip; }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
    // The decoded form fields of a recorded POST.
    static std::map<std::string, std::string> form(const peer::HttpExchange& request) {
        std::map<std::string, std::string> fields;
        for (const auto& [key, value] : request.formPairs()) fields[key] = value;
        return fields;
    }
    // FIELD of each usage event NAME recorded so far, in order.
    static std::vector<std::string> usageEvents(const std::string& name, const std::string& field) {
        auto& reporter = IMReport::shareIntance();
        reporter.waitForQueue();
        std::vector<std::string> out;
        for (const auto& line : reporter.pendingLines()) {
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            if (record.value("k", "") == name) out.push_back(record.value(field, ""));
        }
        return out;
    }

    peer::JobEditService edits;
    std::mutex vacanciesMutex;
    std::vector<nlohmann::ordered_json> vacancies;
};
