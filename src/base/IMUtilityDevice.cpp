/*
 * Reports device and network facts, derives identifiers, plays alerts, manages local reminders and
 * resets the database file, mostly by way of the foundation's shared services. Two things outlast
 * a call: the installation id in the user defaults, and the reminders, whose name is stored under
 * kLocalNotificationKey when they are scheduled and looked up there when they are cancelled.
 * Failures come back as return values, such as 0, nullopt or false.
 */
#include "base/IMUtility.h"

#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/LocalNotifications.h"
#include "foundation/Reachability.h"
#include "foundation/SoundPlayer.h"
#include "foundation/TextFormat.h"
#include "foundation/UserDefaults.h"
#include "foundation/Uuid.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// The host whose reachability stands for the network's.
constexpr const char* kReachabilityHost = "www.baidu.com";

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Lookups need the exact code, comma included.
const std::map<std::string, std::string>& modelNames() {
    static const std::map<std::string, std::string> names = {
        {"iPhone1,1", "iPhone 2G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
        {"iPhone5,3", "iPhone 5C"},
        {"iPhone5,4", "iPhone 5C (GSM+CDMA)"},
        {"iPhone6,1", "iPhone 5S"},
        {"iPhone6,2", "iPhone 5S (GSM+CDMA)"},
        {"iPhone7,1", "iPhone 6Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone8,1", "iPhone 6S"},
        {"iPhone8,2", "iPhone 6S Plus"},
        {"iPod1,1", "iPod Touch (1 Gen)"},
        {"iPod2,1", "iPod Touch (2 Gen)"},
        {"iPod3,1", "iPod Touch (3 Gen)"},
        {"iPod4,1", "iPod Touch (4 Gen)"},
        {"iPod5,1", "iPod Touch (5 Gen)"},
        {"iPod6,1", "iPod Touch (6 Gen)"},
        {"iPod7,1", "iPod Touch (6 Gen)"},
        {"iPad1,1", "iPad"},
        {"iPad1,2", "iPad 3G"},
        {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2 (GSM)"},
        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad 2 (WiFi 32NM)"},
        {"iPad2,5", "iPad Mini (WiFi)"},
        {"iPad2,6", "iPad Mini (GSM)"},
        {"iPad2,7", "iPad Mini (CDMA)"},
        {"iPad3,1", "iPad 3 (WiFi)"},
        {"iPad3,2", "iPad 3 (GSM)"},
        {"iPad3,3", "iPad 3 (CDMA)"},
        {"iPad3,4", "iPad 4 (WiFi)"},
        {"iPad3,5", "iPad 4 (GSM)"},
        {"iPad3,6", "iPad 4 (CDMA)"},
        {"iPad4,1", "iPad Air (WiFi)"},
        {"iPad4,2", "iPad Air (WiFi+4GFDD)"},
        {"iPad4,3", "iPad Air (4GTD)"},
        {"iPad4,4", "iPad Mini 2 (WiFi)"},
        {"iPad4,5", "iPad Mini 2 (WiFi+4GFDD)"},
        {"iPad4,6", "iPad Mini 2 (4GTD)"},
        {"iPad4,7", "iPad Mini 3 (WiFi)"},
        {"iPad4,8", "iPad Mini 3 (WiFi+4GFDD)"},
        {"iPad4,9", "iPad Mini 3 (4GTD)"},
        {"iPad5,1", "iPad Mini 4 (WiFi)"},
        {"iPad5,2", "iPad Mini 4"},
        {"iPad5,3", "iPad Air 2 (WiFi)"},
        {"iPad5,4", "iPad Air 2"},
        {"iPad6,7", "iPad Pro (WiFi)"},
        {"iPad6,8", "iPad Pro"},
        // The simulator, and this machine, count as the smallest current phone.
        {"i386", "iPhone 5"},
        {"x86_64", "iPhone 5"},
    };
    return names;
}

}  // namespace

std::string IMUtility::modelNameForHardwareCode(const std::string& code) {
    const auto& names = modelNames();
    auto it = names.find(code);
    return it == names.end() ? code : it->second;
}

std::string IMUtility::getMobileModel() {
    return modelNameForHardwareCode(getMobileModelCode());
}

std::string IMUtility::getMobileModelCode() {
    return fd::Device::current().hardwareCode();
}

// Gives the raw code without the table lookup: "iPhone7,1" where getMobileModel gives "iPhone
// 6Plus".
std::string IMUtility::getMobileOriginalModel() {
    return getMobileModelCode();
}

std::string IMUtility::getIOSVersion() {
    return fd::Device::current().systemVersion();
}

float IMUtility::getMobileStroageSize() {
    auto storage = fd::Device::current().storage();
    // A result of 0 therefore means that the size is unknown.
    if (!storage)
        return 0.0f;
    // Dividing as double keeps the fraction and rounds to float only once, at the end: 16000000000
    // bytes give about 14.9.
    return static_cast<float>(static_cast<double>(storage->totalBytes) / 1024 / 1024 / 1024);
}

std::string IMUtility::getMobileScreenPixelString() {
    auto pixels = fd::Device::current().screenPixelSize();
    return fd::format("%dx%d", static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

std::string IMUtility::appUID() {
    auto& defaults = fd::UserDefaults::standard();
    auto stored = defaults.objectForKey(kAppUUIDKey);
    // Only a non-empty text counts as an id; any other value under the key is replaced by a new
    // one.
    if (stored && stored->is_string() && !stored->get_ref<const std::string&>().empty())
        return stored->get<std::string>();
    std::string uid = fd::uuidString();
    defaults.setObject(kAppUUIDKey, uid);
    // Asks for the id to be written out now, since losing it would give the installation a
    // different id at the next start.
    defaults.synchronize();
    return uid;
}

std::optional<std::string> IMUtility::macaddress() {
    auto address = fd::Device::current().hardwareAddress("en0");
    if (!address) {
        std::fputs("Error: if_nametoindex error/n", stdout);
        std::fflush(stdout);
        return std::nullopt;
    }
    const auto& b = *address;
    // Two digits per byte keep leading zeros, so 0x0A prints as "0A" and the length stays 12.
    return fd::format("%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
}

std::string IMUtility::getDeviceUid() {
    // Without an address the digest covers only the bundle identifier, so it then tells apps apart
    // but not devices.
    return md5(macaddress().value_or("") + fd::Bundle::main().identifier());
}

int IMUtility::judgeNetWorkState() {
    // The enum's numeric values are the result, so reordering Reachability's states would change
    // what callers get.
    return static_cast<int>(fd::Reachability::withHostName(kReachabilityHost)->currentReachabilityStatus());
}

void IMUtility::playSoundForResourceType(const std::string& name, const std::string& type) {
    fd::SoundPlayer::shared().playResource(name, type);
}

void IMUtility::notifySoundOrVibrate(bool sound, bool vibrate) {
    // The two switches are independent. The sound goes through playSoundForResourceType, so its
    // main-thread rule applies here as well.
    if (sound)
        playSoundForResourceType("msg", "mp3");
    if (vibrate)
        fd::SoundPlayer::shared().playSystemSound(fd::kSystemSoundVibrate);
}

void IMUtility::addLocalNotificationByNameAlertContentAfterDelay(const std::string& name,
                                                                 const std::string& alertContent, double delay) {
    fd::LocalNotification notification;
    // The delay is in seconds and is turned into an absolute time here, so the clock is read once,
    // when the reminder is made.
    notification.fireDate = fd::clock().now() + delay;
    notification.alertBody = alertContent;
    notification.soundName = fd::LocalNotifications::kDefaultSoundName;
    notification.alertAction = fd::Bundle::main().localizedString("new_localnotification_msg", "");
    notification.badgeNumber = 0;
    // A reminder without a name carries no key, so removeNotificationByName cannot find it and it
    // stays scheduled.
    if (!name.empty())
        notification.userInfo = fd::Value{{kLocalNotificationKey, name}};
    fd::LocalNotifications::shared().schedule(std::move(notification));
}

void IMUtility::removeNotificationByName(const std::string& name) {
    auto& service = fd::LocalNotifications::shared();
    for (const auto& notification : service.scheduled()) {
        auto it = notification.userInfo.find(kLocalNotificationKey);
        // The type is checked before get_ref, which throws for a value that is not a string. The
        // loop goes on after a match because several reminders may share one name.
        if (it != notification.userInfo.end() && it->is_string() && it->get_ref<const std::string&>() == name)
            service.cancel(notification.id);
    }
}

bool IMUtility::pushNotifyIsOpened() {
    return fd::LocalNotifications::shared().allowedTypes() != fd::LocalNotifications::None;
}

bool IMUtility::removeSqliteFile() {
    namespace fs = std::filesystem;
    fs::path target = fs::path(fd::AppFolders::shared().documents()) / "VivaDed.sqlite";
    std::error_code error;
    // The error_code overloads turn file system failures into false instead of exceptions. With no
    // old file in place, nothing is copied.
    if (!fs::is_regular_file(target, error))
        return false;
    // Look for the replacement first, so that a missing one does not cost the old file.
    std::string source = fd::Bundle::main().pathForResource("VivaDed", "sqlite");
    if (source.empty())
        return false;
    // The old file has to go first, because copy_file without an overwrite option fails when the
    // target exists.
    if (!fs::remove(target, error))
        return false;
    // False from this step, unlike the earlier ones, means that the old file has already been
    // removed.
    return fs::copy_file(source, target, error);
}
