#pragma once

#include "base/net/HttpTransport.h"
#include "base/net/ServiceHosts.h"
#include "base/net/report/IMReport.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/HttpPeer.h"
#include "peers/http/JobEditService.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// Job editing against the local web peer: a fresh home, the manual clock, a window and the
// logged-in user 700 with a ticket; the peer serves the job data of `vacancies` (newest first).
class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        home_ = freshTestHome("publishing-edit", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        runningBefore_ = HttpTransport::shared().runningCount();
        clock = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().uid.set(700);
        IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
        edits.setVacancies([this](uint64_t user) {
            std::lock_guard lock(vacanciesMutex);
            return user == 700 ? vacancies : std::vector<nlohmann::ordered_json>();
        });
        edits.install(http);
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
    }

    void TearDown() override {
        auto& reporter = IMReport::shareIntance();
        fd::RunLoop::main().runUntil([&] {
            reporter.waitForQueue();
            return !reporter.isUploading();
        });
        auto& loop = fd::RunLoop::main();
        auto none = [this] { return HttpTransport::shared().runningCount() <= runningBefore_; };
        loop.runUntilIdle();
        while (!none() && loop.runUntil(none)) loop.runUntilIdle();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    void setVacancies(std::vector<nlohmann::ordered_json> list) {
        std::lock_guard lock(vacanciesMutex);
        vacancies = std::move(list);
    }
    static void vipFlag(const fd::Value& isvip) {
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->isvip = isvip;
        IMMemMgr::sharedInstance().zpVipInfo = vip;
    }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
    // The decoded form fields of a recorded POST.
    static std::map<std::string, std::string> form(const peer::HttpExchange& request) {
        std::map<std::string, std::string> fields;
        for (const auto& [key, value] : request.formPairs()) fields[key] = value;
        return fields;
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<fd::ManualClock> clock;
    peer::HttpPeer http;
    peer::JobEditService edits;
    std::mutex vacanciesMutex;
    std::vector<nlohmann::ordered_json> vacancies;
    size_t runningBefore_ = 0;
};
