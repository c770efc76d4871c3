#include "tests/publishing/PublishFixture.h"

// The libraries below job posting reach the real manager through the entry: one code, no record.
TEST_F(PublishTest, EntryReachesTheManagerWithOneSharedCode) {
    JobPublishEntry::setFromType(137);
    EXPECT_EQ(JobPublishMgr::sharePublishManager().fromType(), 137);
    JobPublishMgr::sharePublishManager().setFromType(101);
    EXPECT_EQ(JobPublishEntry::fromType(), 101);
    EXPECT_TRUE(JobPublishEntry::calls().empty());
}
