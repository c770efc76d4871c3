/*
 * Checks that a history entry lists its six keys in order, reads a set field by column name and an
 * unset one as null.
 */
#include "storage/models/JobModels.h"

#include <gtest/gtest.h>

TEST(HistoryEntry, SixTextFieldsByColumnName) {
    PTVillageHistoryModel entry;
    EXPECT_EQ(entry.allKeys(), (std::vector<std::string>{"dataID", "villageID", "villageName", "ext1", "ext2", "ext3"}));
    entry.dataID = "9";
    entry.villageID = "v1";
    entry.villageName = "阳光花园";
    EXPECT_EQ(entry.valueForKey("villageName"), "阳光花园");
    EXPECT_TRUE(entry.valueForKey("ext1").is_null());
}
