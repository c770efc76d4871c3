/*
 * Checks the device facts read from the running system, the overrides that can replace them, and
 * the parser for os-release text. The fixture tests work on one shared Device, so overrides set in
 * one test would reach the next without the reset after each. The parser test needs no device
 * state and hands its text straight to a static function.
 */
#include "foundation/Device.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using fd::Device;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override { Device::current().reset(); }
    TempHome home_;
};

}  // namespace

TEST_F(DeviceTest, ReadsTheSystem) {
    Device& device = Device::current();
    struct utsname names {};
    // A failed uname would leave the names empty, so the test stops here instead of comparing
    // against them.
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(device.hardwareCode(), names.machine);
    EXPECT_FALSE(device.systemName().empty());
    EXPECT_FALSE(device.systemVersion().empty());

    EXPECT_EQ(device.screenSize(), (Device::Size{320, 568}));
    EXPECT_EQ(device.scale(), 2);
    // Pixels are the screen size times the scale: 320 * 2 = 640 and 568 * 2 = 1136.
    EXPECT_EQ(device.screenPixelSize(), (Device::Size{640, 1136}));

    auto storage = device.storage();  // the home need not exist yet
    ASSERT_TRUE(storage);
    EXPECT_GT(storage->totalBytes, 0u);
    EXPECT_LE(storage->freeBytes, storage->totalBytes);

    // A machine may report no "lo" interface, so its all-zero address is checked just when there
    // is one.
    auto loopback = device.hardwareAddress("lo");
    if (loopback) {
        EXPECT_EQ(*loopback, (Device::HardwareAddress{0, 0, 0, 0, 0, 0}));
    }
    EXPECT_FALSE(device.hardwareAddress("no-such-if0"));
    // A name with path parts must not be found, even though "lo" itself may exist.
    EXPECT_FALSE(device.hardwareAddress("../lo"));
    EXPECT_FALSE(device.hardwareAddress(""));
}

TEST_F(DeviceTest, OverridesUntilReset) {
    Device& device = Device::current();
    std::string realCode = device.hardwareCode();
    device.setHardwareCode("iPhone7,2");
    device.setSystemName("iOS");
    device.setSystemVersion("9.3");
    device.setScreenSize({375, 667});
    device.setScale(3);
    // The ull suffix makes the shift 64 bits wide; 64 << 30 does not fit in a 32-bit int. The
    // values are 64 GiB in total and 1 GiB free.
    device.setStorage({64ull << 30, 1ull << 30});
    device.setHardwareAddress("en0", Device::HardwareAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f});
    // Setting nullopt is an override too: it hides the interface even where the system has one.
    device.setHardwareAddress("lo", std::nullopt);

    EXPECT_EQ(device.hardwareCode(), "iPhone7,2");
    EXPECT_EQ(device.systemName(), "iOS");
    EXPECT_EQ(device.systemVersion(), "9.3");
    // Both overrides enter the product: 375 * 3 = 1125 and 667 * 3 = 2001.
    EXPECT_EQ(device.screenPixelSize(), (Device::Size{1125, 2001}));
    EXPECT_EQ(device.storage()->totalBytes, 64ull << 30);
    EXPECT_EQ(device.storage()->freeBytes, 1ull << 30);
    EXPECT_EQ(device.hardwareAddress("en0"), (Device::HardwareAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}));
    EXPECT_FALSE(device.hardwareAddress("lo"));

    device.reset();
    EXPECT_EQ(device.hardwareCode(), realCode);
    EXPECT_EQ(device.screenSize(), (Device::Size{320, 568}));
    EXPECT_FALSE(device.hardwareAddress("en0"));
}

TEST(DeviceOsReleaseTest, ParsesKeysAndQuotes) {
    // Five lines give entries. The comment, the blank line, the line without an equals sign and
    // the one with an empty key are dropped, while an empty value is kept. Quotes of either kind
    // and the trailing carriage return are stripped, and PRETTY_NAME shows that the split is at
    // the first equals sign.
    auto values = Device::parseOsRelease(
        "# comment\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID='12'\n"
        "ID=debian\r\n"
        "\n"
        "BROKEN LINE\n"
        "=novalue\n"
        "EMPTY=\n"
        "PRETTY_NAME=\"a=b\"\n");
    EXPECT_EQ(values["NAME"], "Debian GNU/Linux");
    EXPECT_EQ(values["VERSION_ID"], "12");
    EXPECT_EQ(values["ID"], "debian");
    EXPECT_EQ(values["EMPTY"], "");
    EXPECT_EQ(values["PRETTY_NAME"], "a=b");
    EXPECT_EQ(values.size(), 5u);
}
