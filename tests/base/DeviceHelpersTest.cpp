/*
 * Checks the helpers that ask about the device, the network and the app's own files, and those
 * that play, vibrate or schedule reminders. The fixture points the shared services at a scratch
 * folder and a fixed clock. A test then sets a device value or calls a helper, and looks at the
 * result or at what the sound, vibration or reminder service recorded. Because those services are
 * shared by the process, setup clears their records, and teardown puts the device, network, clock
 * and resources path back.
 */
#include "base/IMUtility.h"

#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "foundation/LocalNotifications.h"
#include "foundation/ManualClock.h"
#include "foundation/Reachability.h"
#include "foundation/Regex.h"
#include "foundation/SoundPlayer.h"
#include "foundation/UserDefaults.h"
#include "foundation/Vibration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A fresh home and resources folder per test; the device, network and services reset after.
class DeviceHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has a folder of its own, named after it; anything left from an earlier run
        // goes first.
        root_ = fs::path(testing::TempDir()) /
                ("base_device_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "resources");
        write(root_ / "resources" / "Info.json", R"({"CFBundleIdentifier": "com.example.tessel"})");
        write(root_ / "resources" / "strings.json", R"({"new_localnotification_msg": "查看"})");
        write(root_ / "resources" / "msg.mp3", "sound");
        previousResources_ = fd::Bundle::main().resourcesPath();
        // Has to come after the files are written, because setting the path is what indexes them,
        // and after the old path is saved for TearDown.
        fd::Bundle::main().setResourcesPath((root_ / "resources").string());
        fd::AppFolders::shared().setHome((root_ / "home").string());
        // Drops settings still in memory from the previous test's home, now that the home has
        // moved.
        fd::UserDefaults::standard().reload();
        clock_ = fd::ManualClock::install(1'700'000'000.0);
        fd::SoundPlayer::shared().clear();
        fd::Vibration::shared().clear();
        fd::LocalNotifications::shared().clear();
    }
    void TearDown() override {
        fd::setClock(nullptr);
        fd::Device::current().reset();
        fd::Reachability::clearTargetStatuses();
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        fd::LocalNotifications::shared().clear();
        fd::Bundle::main().setResourcesPath(previousResources_);
        fs::remove_all(root_);
    }

    static void write(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    // Bytes are kept as they are; a file that does not open reads as an empty string.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_;
    std::string previousResources_;
    std::shared_ptr<fd::ManualClock> clock_;
};

}  // namespace

TEST_F(DeviceHelpers, ModelNamesFromHardwareCodes) {
    // A code is looked up whole. The simulator codes i386 and x86_64 stand for an iPhone 5, and a
    // code with no entry, such as iPhone9,1, comes back unchanged, as does an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone7,1", "iPhone 6Plus"}, {"iPhone7,2", "iPhone 6"},      {"iPhone5,1", "iPhone 5"},
        {"iPhone3,2", "iPhone 4"},     {"iPod3,1", "iPod Touch (3 Gen)"}, {"iPod7,1", "iPod Touch (6 Gen)"},
        {"iPad2,4", "iPad 2 (WiFi 32NM)"}, {"iPad5,2", "iPad Mini 4"}, {"iPad6,8", "iPad Pro"},
        {"i386", "iPhone 5"},          {"x86_64", "iPhone 5"},       {"iPhone9,1", "iPhone9,1"},
        {"", ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(IMUtility::modelNameForHardwareCode(code), name) << code;

    fd::Device::current().setHardwareCode("iPhone7,1");
    EXPECT_EQ(IMUtility::getMobileModel(), "iPhone 6Plus");
    EXPECT_EQ(IMUtility::getMobileModelCode(), "iPhone7,1");
    EXPECT_EQ(IMUtility::getMobileOriginalModel(), "iPhone7,1");
    fd::Device::current().reset();
    EXPECT_EQ(IMUtility::getMobileModelCode(), fd::Device::current().hardwareCode());
}

TEST_F(DeviceHelpers, SystemVersionScreenAndStorage) {
    auto& device = fd::Device::current();
    device.setSystemVersion("9.3");
    device.setScreenSize({375, 667});
    device.setScale(2);
    // 64 GiB plus 512 MiB is 64.5 when counted in GiB.
    device.setStorage({64ull * 1024 * 1024 * 1024 + 512ull * 1024 * 1024, 1});
    EXPECT_EQ(IMUtility::getIOSVersion(), "9.3");
    EXPECT_EQ(IMUtility::getMobileScreenPixelString(), "750x1334");
    EXPECT_FLOAT_EQ(IMUtility::getMobileStroageSize(), 64.5f);
    device.setScreenSize({414, 736});
    // 414 times 2.6 is 1076.4 and 736 times 2.6 is 1913.6; rounding would give 1914 for the
    // second.
    device.setScale(2.6);
    EXPECT_EQ(IMUtility::getMobileScreenPixelString(), "1076x1913");  // each cut to an integer
}

TEST_F(DeviceHelpers, AppUidIsMadeOnceAndKept) {
    std::string uid = IMUtility::appUID();
    EXPECT_TRUE(fd::regexMatches("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", uid)) << uid;
    EXPECT_EQ(IMUtility::appUID(), uid);
    fd::UserDefaults::standard().reload();  // written to disk at once
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("zp-appUUID"), uid);
    EXPECT_EQ(IMUtility::appUID(), uid);

    // The application's data removed: a new one.
    fs::remove_all(root_ / "home");
    // Removing the folder alone is not enough: the id would still be in memory until the reload.
    fd::UserDefaults::standard().reload();
    std::string fresh = IMUtility::appUID();
    EXPECT_NE(fresh, uid);
    EXPECT_EQ(IMUtility::appUID(), fresh);
}

TEST_F(DeviceHelpers, HardwareAddressAndDeviceUid) {
    fd::Device::current().setHardwareAddress("en0", fd::Device::HardwareAddress{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0xff});
    // Six bytes become twelve capital hex digits without separators, and 0x0a keeps its leading
    // zero. The device id is the digest of this text followed directly by the bundle id from
    // Info.json.
    EXPECT_EQ(IMUtility::macaddress(), "0A1B2C3D4EFF");
    EXPECT_EQ(IMUtility::getDeviceUid(), IMUtility::md5("0A1B2C3D4EFFcom.example.tessel"));

    fd::Device::current().setHardwareAddress("en0", std::nullopt);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(IMUtility::macaddress());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error/n");
    // The call below also looks for the address, so what it may print is caught and dropped.
    // GetCapturedStdout ends the capture as well, so each start needs a matching call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(IMUtility::getDeviceUid(), IMUtility::md5("com.example.tessel"));  // the bundle id alone
    testing::internal::GetCapturedStdout();
}

TEST_F(DeviceHelpers, NetworkState) {
    const std::pair<fd::NetworkStatus, int> cases[] = {
        {fd::NetworkStatus::NotReachable, 0},
        {fd::NetworkStatus::ReachableViaWiFi, 1},
        {fd::NetworkStatus::ReachableViaWWAN, 2},
    };
    for (const auto& [status, state] : cases) {
        // The status is shared, so the last value, cellular here, would reach the next test if
        // TearDown did not set Wi-Fi again.
        fd::Reachability::setNetworkStatus(status);
        EXPECT_EQ(IMUtility::judgeNetWorkState(), state);
    }
}

TEST_F(DeviceHelpers, SoundAndVibrationBySwitches) {
    const struct {
        bool sound;
        bool vibrate;
        size_t sounds;
        size_t vibrations;
    } cases[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {true, true, 1, 1}};
    for (const auto& c : cases) {
        // The recorders add up across calls, so they are emptied before each pair of switches; the
        // sizes then belong to that one call.
        fd::SoundPlayer::shared().clear();
        fd::Vibration::shared().clear();
        IMUtility::notifySoundOrVibrate(c.sound, c.vibrate);
        auto played = fd::SoundPlayer::shared().played();
        // Asserted, not just expected, because the next check reads played[0].
        ASSERT_EQ(played.size(), c.sounds) << c.sound << c.vibrate;
        if (c.sounds) {
            EXPECT_EQ(fs::path(played[0].path).filename(), "msg.mp3");
        }
        EXPECT_EQ(fd::Vibration::shared().count(), c.vibrations) << c.sound << c.vibrate;
    }
    fd::SoundPlayer::shared().clear();
    IMUtility::playSoundForResourceType("missing", "mp3");
    EXPECT_TRUE(fd::SoundPlayer::shared().played().empty());
}

TEST_F(DeviceHelpers, LocalRemindersByName) {
    // A name is not unique: the second office reminder joins the first and does not replace it.
    IMUtility::addLocalNotificationByNameAlertContentAfterDelay("office", "您有新消息", 60);
    IMUtility::addLocalNotificationByNameAlertContentAfterDelay("office", "again", 120);
    IMUtility::addLocalNotificationByNameAlertContentAfterDelay("other", "x", 30);
    IMUtility::addLocalNotificationByNameAlertContentAfterDelay("", "unnamed", 30);

    auto scheduled = fd::LocalNotifications::shared().scheduled();
    ASSERT_EQ(scheduled.size(), 4u);
    const auto& first = scheduled[2];  // fire-date order: the two 30 s ones, then 60 s
    EXPECT_EQ(first.alertBody, "您有新消息");
    // The fixed clock reads 1,700,000,000, and the delay of 60 seconds is added to it.
    EXPECT_EQ(first.fireDate, 1'700'000'060.0);
    // Looked up in the strings.json that SetUp wrote.
    EXPECT_EQ(first.alertAction, "查看");
    EXPECT_EQ(first.soundName, fd::LocalNotifications::kDefaultSoundName);
    EXPECT_EQ(first.badgeNumber, 0);
    EXPECT_EQ(first.userInfo, fd::Value::parse(R"({"imLocalNotification": "office"})"));
    // An unnamed reminder carries no name.
    size_t unnamed = 0;
    for (const auto& n : scheduled)
        unnamed += n.alertBody == "unnamed" && !n.userInfo.contains("imLocalNotification");
    EXPECT_EQ(unnamed, 1u);

    IMUtility::removeNotificationByName("nobody");
    EXPECT_EQ(fd::LocalNotifications::shared().scheduled().size(), 4u);
    // One call removes both reminders of that name, so two of the four go, and the other and the
    // unnamed one stay.
    IMUtility::removeNotificationByName("office");
    scheduled = fd::LocalNotifications::shared().scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    for (const auto& n : scheduled)
        EXPECT_NE(n.alertBody, "again");
}

TEST_F(DeviceHelpers, NotificationPermission) {
    auto& service = fd::LocalNotifications::shared();
    EXPECT_FALSE(IMUtility::pushNotifyIsOpened());  // nothing registered
    // Both conditions are needed: types have been registered and the user allows them. Withdrawing
    // the second is enough to turn the answer to no.
    service.registerForNotifications(fd::LocalNotifications::Alert | fd::LocalNotifications::Sound);
    EXPECT_TRUE(IMUtility::pushNotifyIsOpened());
    service.setUserAllows(false);
    EXPECT_FALSE(IMUtility::pushNotifyIsOpened());
}

TEST_F(DeviceHelpers, RemoveSqliteFileReplacesItWithTheBundledCopy) {
    fs::path target = fs::path(fd::AppFolders::shared().documents()) / "VivaDed.sqlite";
    EXPECT_FALSE(IMUtility::removeSqliteFile());  // no file yet
    EXPECT_FALSE(fs::exists(target));

    write(target, "old data");
    // The bundled copy has to be found before the old file is touched, so a failed call here loses
    // no data.
    EXPECT_FALSE(IMUtility::removeSqliteFile());  // no bundled copy: the old file stays
    EXPECT_EQ(read(target), "old data");

    write(root_ / "resources" / "VivaDed.sqlite", "fresh copy");
    fd::Bundle::main().setResourcesPath((root_ / "resources").string());  // index the new file
    EXPECT_TRUE(IMUtility::removeSqliteFile());
    EXPECT_EQ(read(target), "fresh copy");
}
