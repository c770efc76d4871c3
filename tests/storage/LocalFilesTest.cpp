/*
 * Tests the file store that gives each user a folder, named by user id, under the app's caches.
 * Its functions are static and follow the current login, so tests log in and create the folder
 * before they save. Names are checked before use, and failures come back as return values.
 */
#include "StorageFixture.h"

#include "storage/files/IMLocalFileManager.h"

#include <fstream>

using LocalFilesTest = StorageTest;

TEST_F(LocalFilesTest, CacheFoldersAndFilesOfTheCurrentUser) {
    using M = IMLocalFileManager;
    login(77);
    EXPECT_EQ(M::imSaveFileWithData("x", "a.jpg"), M::kFailure);  // the folder is made by the login
    EXPECT_EQ(M::imCreateCacheFilesRootPath(), M::kSuccess);
    EXPECT_EQ(M::imCreateCacheFilesRootPath(), M::kSuccess);
    EXPECT_EQ(M::imCacheFilesRootPath(), fd::AppFolders::shared().caches() + "/77");
    EXPECT_EQ(M::imSaveFileWithData("bytes", "a.jpg"), M::kSuccess);
    EXPECT_EQ(*M::imFileWithName("a.jpg"), "bytes");
    EXPECT_EQ(M::imFileRenameWithName("a.jpg", "b.jpg"), "b.jpg");
    EXPECT_FALSE(M::imFileExistsWithName("a.jpg"));
    // a.jpg has already been renamed. A failed rename returns the full path of the old name, so
    // callers must compare the result to notice it.
    EXPECT_EQ(M::imFileRenameWithName("a.jpg", "c.jpg"), *M::imFilePathWithName("a.jpg"));
    EXPECT_TRUE(M::imFileRemoveWithName("b.jpg"));
    EXPECT_FALSE(M::imFileRemoveWithName("b.jpg"));

    std::filesystem::create_directories(M::imCacheFilesRootPath() + "/folder");
    EXPECT_TRUE(M::imFileExistsWithName("folder"));

    { std::ofstream(M::imCacheFolderWithPath("plain")) << "x"; }
    // A plain file already in that place counts as success, so success does not prove that a
    // folder exists.
    EXPECT_EQ(M::imCreateCacheFolderWithPath("plain"), M::kSuccess);

    login(78);
    EXPECT_EQ(M::imCacheFilesRootPath(), fd::AppFolders::shared().caches() + "/78");
}

TEST_F(LocalFilesTest, NamesNeverLeaveTheUsersFolder) {
    using M = IMLocalFileManager;
    login(77);
    ASSERT_EQ(M::imCreateCacheFilesRootPath(), M::kSuccess);
    // The explicit length 3 keeps the zero byte inside the name; without it the string would end
    // after a. Two dots are refused even in the middle of a name.
    const std::string bad[] = {"", "..", "../77x", "a/b", "a\\b", std::string("a\0b", 3), "x..y"};
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(M::imFilePathWithName(name));
        EXPECT_EQ(M::imSaveFileWithData("x", name), M::kFailure);
        EXPECT_FALSE(M::imFileWithName(name));
        EXPECT_FALSE(M::imFileRemoveWithName(name));
        EXPECT_FALSE(M::imFileExistsWithName(name));
    }
    EXPECT_EQ(M::imFileRenameWithName("ok.jpg", "../escape.jpg"), *M::imFilePathWithName("ok.jpg"));
    EXPECT_FALSE(std::filesystem::exists(fd::AppFolders::shared().caches() + "/escape.jpg"));
}

TEST_F(LocalFilesTest, RenameOntoAnExistingFileFailsAndKeepsBoth) {
    using M = IMLocalFileManager;
    login(77);
    ASSERT_EQ(M::imCreateCacheFilesRootPath(), M::kSuccess);
    ASSERT_EQ(M::imSaveFileWithData("old", "a.jpg"), M::kSuccess);
    ASSERT_EQ(M::imSaveFileWithData("kept", "b.jpg"), M::kSuccess);
    // The target is not overwritten: the old path comes back and both files keep their content.
    EXPECT_EQ(M::imFileRenameWithName("a.jpg", "b.jpg"), *M::imFilePathWithName("a.jpg"));
    EXPECT_EQ(*M::imFileWithName("a.jpg"), "old");
    EXPECT_EQ(*M::imFileWithName("b.jpg"), "kept");
}
