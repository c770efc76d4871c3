/*
 * Tests that the crash report's custom values carry the screen name, the user id as text and the
 * time of the call. The reporter is shared by the process, so it is reset before and after.
 */
#include "StorageFixture.h"

#include "services/CrashReporter.h"
#include "storage/memory/CrashUserInfo.h"

TEST_F(StorageTest, CrashContextNamesScreenUserAndTime)
{
    auto& reporter = fd::CrashReporter::shared();
    reporter.reset();

    IMMemMgr::sharedInstance().uid.set(int64_t{4711});
    addCrashUserInfo("JobPositionListViewController");
    auto values = reporter.customValues();
    EXPECT_EQ(values["clsn"], "JobPositionListViewController");
    EXPECT_EQ(values["uid"], "4711");
    EXPECT_DOUBLE_EQ(values["opt"].get<double>(), 1'700'000'000.0);

    // Without a user, the uid left by the first call must disappear, or a crash would be put down
    // to the wrong user.
    IMMemMgr::sharedInstance().uid.set(std::nullopt);
    clock_->advance(5);
    addCrashUserInfo("IMLoginViewController");
    values = reporter.customValues();
    EXPECT_EQ(values["clsn"], "IMLoginViewController");
    EXPECT_FALSE(values.contains("uid"));
    EXPECT_DOUBLE_EQ(values["opt"].get<double>(), 1'700'000'005.0);
    reporter.reset();
}
