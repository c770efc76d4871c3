/*
 * Checks the debug log's on/off switch and the exact text it writes. A sink installed by the
 * fixture collects lines in memory, and the tests compare them with expected strings. Sink and
 * switch are global, so both are put back after each test.
 */
#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasEnabled_ = fd::Log::isEnabled();
        // The sink captures this, so TearDown must remove it before the fixture is destroyed.
        fd::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        fd::Log::setSink(nullptr);
        fd::Log::setEnabled(wasEnabled_);
    }
    std::vector<std::string> lines_;
    bool wasEnabled_ = false;
};

}  // namespace

TEST_F(LogTest, OffUnlessSwitchedOn) {
    // The starting state can be on when TESSEL_LOG is "1", so the check for off is skipped then.
    const char* env = std::getenv("TESSEL_LOG");
    if (env == nullptr || std::string(env) != "1") {
        EXPECT_FALSE(wasEnabled_);
    }

    fd::Log::setEnabled(false);
    int evaluated = 0;
    FD_LOG("%d", ++evaluated);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(evaluated, 0);  // arguments cost nothing while the log is off
}

TEST_F(LogTest, WritesTheDebugLineExactly) {
    fd::Log::setEnabled(true);
    // Keep this line and the two log calls directly below one another: the expected numbers are
    // this line plus one and plus two, so anything inserted between them breaks the test.
    unsigned line = __LINE__ + 1;
    FD_LOG("user %s has %d items", "42", 3);
    FD_LOG("plain");
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "\n>:LogTest.cpp:" + std::to_string(line) + "<-\n>:TestBody<-\n>:user 42 has 3 items<-\n");
    EXPECT_EQ(lines_[1], "\n>:LogTest.cpp:" + std::to_string(line + 1) + "<-\n>:TestBody<-\n>:plain<-\n");
}

TEST_F(LogTest, FormatsLongMessagesAndBareFileNames) {
    EXPECT_EQ(fd::Log::formatLine("/a/b/File.cpp", 7, "run", "m"), "\n>:File.cpp:7<-\n>:run<-\n>:m<-\n");
    EXPECT_EQ(fd::Log::formatLine("File.cpp", 0, "", ""), "\n>:File.cpp:0<-\n>:<-\n>:<-\n");

    fd::Log::setEnabled(true);
    // A long message must arrive whole, including the "!" after its 5000 characters.
    std::string longText(5000, 'x');
    FD_LOG("%s!", longText.c_str());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(">:" + longText + "!<-\n"), std::string::npos);
}
