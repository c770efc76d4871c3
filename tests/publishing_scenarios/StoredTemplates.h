#pragma once

#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "peers/http/publishing/TemplateService.h"
#include "peers/http/server/HttpPeer.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBDraftsProxy.h"

#include <gtest/gtest.h>

#include <filesystem>

// An account's job templates (the demo account's unless another user id is given) stored in
// HOME, a scenario run's home, as the message tab's template check leaves them: the app's own
// check, run here against a template site of the local peers' kind, downloads the archive and
// stores its names and its version. The app then started in HOME finds that version stored and
// fetches nothing, and its job-name screen, which reads the stored names as it opens, lists them
// however slowly a loaded machine would have downloaded and imported them in the background
// (nothing on screen shows when that is done).
inline void storeDemoTemplates(const std::filesystem::path& home, int64_t uid = 10000001 /* the demo account */) {
    fd::AppFolders::shared().setHome(home.string());
    auto& user = IMMemMgr::sharedInstance();
    user.resetForTesting();
    user.uid.set(uid);
    {
        peer::HttpPeer http;
        peer::TemplateService site;
        site.install(http);
        ASSERT_GT(http.start(), 0) << "the template site did not start";
        ServiceAddresses::shared().set(ServiceAddresses::kTemplateSite, http.baseUrl());
        auto check = JobPublishTemplateVersion::create();
        check->checkTemplateVersion();
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return !check->isChecking(); }, 60))
            << "the template check did not end";
        EXPECT_FALSE(JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy("item", false).empty())
            << "no job names were stored";
        http.stop();
    }
    user.resetForTesting();
}
