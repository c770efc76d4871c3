/*
 * Checks that the keychain keeps passwords per service and account, leaves no plain password on
 * disk, and refuses a value that was moved or whose key is gone. Each test gets an empty home
 * folder, set on the shared AppFolders before the keychain is used and deleted afterwards.
 */
#include "foundation/AppFolders.h"
#include "foundation/Value.h"
#include "services/Keychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time apart; a folder left by an
        // earlier process with the same id is emptied first.
        home_ = std::filesystem::temp_directory_path() / ("tessel-keychain-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_.string());
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned mode(const std::string& path) {
        // Zeroed first, so a failed stat gives mode 0 and the comparison with 0600 fails.
        struct stat st {};
        ::stat(path.c_str(), &st);
        // Drops the file type bits: a regular file's 0100600 becomes 0600.
        return st.st_mode & 0777;
    }

    std::filesystem::path home_;
};

TEST_F(KeychainTest, StoresReadsReplacesAndRemoves) {
    auto& keychain = fd::Keychain::shared();
    EXPECT_FALSE(keychain.password("svc", "alice"));
    ASSERT_TRUE(keychain.setPassword("svc", "alice", "first"));
    ASSERT_TRUE(keychain.setPassword("svc", "bob", "other"));
    // Replaces "first"; both kinds of quotes must come back unchanged.
    ASSERT_TRUE(keychain.setPassword("svc", "alice", "sec'ret \"2\""));
    EXPECT_EQ(*keychain.password("svc", "alice"), "sec'ret \"2\"");
    EXPECT_EQ(*keychain.password("svc", "bob"), "other");
    EXPECT_FALSE(keychain.password("other-service", "alice"));
    ASSERT_TRUE(keychain.removePassword("svc", "alice"));
    EXPECT_FALSE(keychain.password("svc", "alice"));
    EXPECT_EQ(*keychain.password("svc", "bob"), "other");
}

TEST_F(KeychainTest, FilesAreOwnerOnlyEncipheredAndKeptApart) {
    auto& keychain = fd::Keychain::shared();
    ASSERT_TRUE(keychain.setPassword("svc", "alice", "plain-text-password"));
    const std::string store = keychain.storePath();
    const std::string key = keychain.keyPath();
    // In separate folders, so a copy of the store's folder does not carry the key along.
    EXPECT_NE(std::filesystem::path(store).parent_path(), std::filesystem::path(key).parent_path());
    EXPECT_EQ(mode(store), 0600u);
    EXPECT_EQ(mode(key), 0600u);
    EXPECT_EQ(read(store).find("plain-text-password"), std::string::npos);
    EXPECT_EQ(read(key).size(), 32u);
}

TEST_F(KeychainTest, TamperedOrMovedValuesDoNotDecipher) {
    auto& keychain = fd::Keychain::shared();
    ASSERT_TRUE(keychain.setPassword("svc", "alice", "a"));
    ASSERT_TRUE(keychain.setPassword("svc", "bob", "b"));
    const std::string store = keychain.storePath();
    auto values = fd::parseJson(read(store));
    ASSERT_TRUE(values);
    // Bob's sealed value copied under Alice's name: bound to its own entry, it is refused.
    std::string aliceKey, bobKey;
    // Entry names contain the account as plain text, which is how both entries are found.
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (it.key().find("alice") != std::string::npos) aliceKey = it.key();
        if (it.key().find("bob") != std::string::npos) bobKey = it.key();
    }
    (*values)[aliceKey] = (*values)[bobKey];
    { std::ofstream(store, std::ios::trunc) << fd::toJson(*values); }
    // The temporary stream closed at the end of its statement, so the changed store is written out
    // by now.
    EXPECT_FALSE(keychain.password("svc", "alice"));

    // Another installation's key opens nothing.
    std::filesystem::remove(keychain.keyPath());
    // Bob's entry was left as it was, so only the removed key can cause this refusal.
    EXPECT_FALSE(keychain.password("svc", "bob"));
}

}  // namespace
