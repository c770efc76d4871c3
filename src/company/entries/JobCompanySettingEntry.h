#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMBaseViewController;

// What the libraries below the company profile can read of its editor: the name it was opened with.
class JobCompanySettingScreen {
public:
    virtual ~JobCompanySettingScreen() = default;
    std::optional<std::string> companyName;
};

// The company profile editor for the libraries below it: the company library installs its maker
// at start-up. Without a maker make() gives nothing and the caller opens nothing. Main thread.
class JobCompanySettingEntry {
public:
    using Maker = std::function<std::shared_ptr<IMBaseViewController>(std::optional<std::string> companyName)>;
    static void install(Maker maker);
    static bool installed();
    static std::shared_ptr<IMBaseViewController> make(std::optional<std::string> companyName);
    static void uninstallForTesting();
};
