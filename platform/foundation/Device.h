#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace fd {

// What the app may ask of the device it runs on. Values come from the system (uname,
// os-release, statvfs of the app's home, /sys/class/net); each can be overridden, for tests
// or to present another device, until reset().
class Device {
public:
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Storage {
        uint64_t totalBytes = 0;
        uint64_t freeBytes = 0;
    };
    using HardwareAddress = std::array<uint8_t, 6>;

    static Device& current();

    // The machine name, e.g. "x86_64".
    std::string hardwareCode();
    // The kind of device, as the platform names it ("iPhone", "iPad"): "iPhone" unless set,
    // since the stand-in presents a phone.
    std::string model();
    // From os-release (NAME, VERSION_ID), else uname's system name and release.
    std::string systemName();
    std::string systemVersion();

    // The main screen in points (320 x 568 unless set) and its scale (2 unless set).
    Size screenSize();
    double scale();
    // screenSize() times scale().
    Size screenPixelSize();

    // The file system holding the app's home; nullopt when it cannot be read.
    std::optional<Storage> storage();

    // The link-level address of a network interface; nullopt when there is no such interface.
    std::optional<HardwareAddress> hardwareAddress(const std::string& interfaceName);

    void setHardwareCode(std::string code);
    void setModel(std::string model);
    void setSystemName(std::string name);
    void setSystemVersion(std::string version);
    void setScreenSize(Size points);
    void setScale(double scale);
    void setStorage(Storage storage);
    // nullopt makes the interface absent.
    void setHardwareAddress(const std::string& interfaceName, std::optional<HardwareAddress> address);
    // Back to the system's values and the default screen.
    void reset();

    // KEY=value lines, values optionally in double or single quotes; comments and blanks skipped.
    static std::map<std::string, std::string> parseOsRelease(const std::string& text);

private:
    Device() = default;

    std::mutex mutex_;
    std::optional<std::string> hardwareCode_;
    std::optional<std::string> model_;
    std::optional<std::string> systemName_;
    std::optional<std::string> systemVersion_;
    std::optional<Size> screenSize_;
    std::optional<double> scale_;
    std::optional<Storage> storage_;
    std::map<std::string, std::optional<HardwareAddress>> hardwareAddresses_;
};

}  // namespace fd
