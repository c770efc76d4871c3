// The modules the program opens on first use: each one the build makes opens with its interface,
// and a missing, broken or mismatched module is an error value that says which and why.
#include "audio/SoundModule.h"
#include "net/HttpModule.h"
#include "display/WindowModule.h"
#include "foundation/SharedModule.h"
#include "photos/PixelModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SharedModuleTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("tessel-modules-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        ::unsetenv("TESSEL_MODULES");
        fs::remove_all(dir);
    }
};

TEST_F(SharedModuleTest, EveryModuleOfTheBuildOpensWithItsInterface) {
    struct Case {
        const char* name;
        int abi;
    };
    for (const Case& c : {Case{display::WindowModule::kName, display::WindowModule::kAbi},
                          Case{photos::PixelModule::kName, photos::PixelModule::kAbi},
                          Case{fd::SoundModule::kName, fd::SoundModule::kAbi},
                          Case{HttpModule::kName, HttpModule::kAbi}}) {
        auto opened = fd::SharedModule::open(c.name, c.abi);
        EXPECT_NE(opened.entry, nullptr) << c.name << ": " << opened.error;
        EXPECT_EQ(opened.error, "") << c.name;
        // Another interface version is refused by the module itself.
        auto other = fd::SharedModule::open(c.name, c.abi + 100);
        EXPECT_EQ(other.entry, nullptr) << c.name;
        EXPECT_NE(other.error.find("does not offer interface version"), std::string::npos) << other.error;
    }
}

TEST_F(SharedModuleTest, AMissingOrBrokenModuleIsAnErrorThatSaysWhy) {
    ::setenv("TESSEL_MODULES", dir.c_str(), 1);
    ASSERT_EQ(fd::SharedModule::searchFolders(), std::vector<std::string>{dir.string()});

    auto missing = fd::SharedModule::open("pictures", photos::PixelModule::kAbi);
    EXPECT_EQ(missing.entry, nullptr);
    EXPECT_NE(missing.error.find("tessel_pictures.so"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("missing"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find(dir.string()), std::string::npos) << missing.error;

    std::ofstream(dir / "tessel_sound.so") << "not a shared object";
    auto broken = fd::SharedModule::open("sound", fd::SoundModule::kAbi);
    EXPECT_EQ(broken.entry, nullptr);
    EXPECT_NE(broken.error.find("cannot load the sound module"), std::string::npos) << broken.error;

    // A shared object without the entry: a system library copied under a module's name.
    fs::copy_file("/lib/x86_64-linux-gnu/libz.so.1", dir / "tessel_http.so");
    auto foreign = fd::SharedModule::open("http", HttpModule::kAbi);
    EXPECT_EQ(foreign.entry, nullptr);
    EXPECT_NE(foreign.error.find("has no entry"), std::string::npos) << foreign.error;
}

}  // namespace
