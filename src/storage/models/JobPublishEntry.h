#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// The way into job posting for the libraries below it (hub, resume search, phone binding): the
// entry-point code of the current publishing run, which the publishing manager shares, and the
// manager's entries. The publishing manager installs its entries at start-up; until then (and
// in programs without job posting) each entry is recorded ("fromType:N",
// "loadPublishLimitedData", "showBatchPublishViewController", "publishTemplateVersion")
// together with the screen it was given, and opens nothing. Main thread.
class JobPublishEntry {
public:
    using ScreenEntry = std::function<void(const std::shared_ptr<ui::ViewController>& screen)>;
    struct Manager {
        ScreenEntry loadPublishLimitedData;
        ScreenEntry showBatchPublishViewController;
        std::function<void()> publishTemplateVersion;
    };

    // The one entry-point code: what the manager's fromType() reads and setFromType() writes.
    static int64_t fromType();
    static void setFromType(int64_t from);

    static void loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& screen);
    static void showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& screen);
    static void publishTemplateVersion();

    static void installManager(Manager manager);
    static bool hasManager();

    // What was asked while no manager was installed, oldest first, and the last screen given.
    static std::vector<std::string>& calls();
    static std::weak_ptr<ui::ViewController>& lastScreen();
    // Code 0, nothing recorded; the installed manager stays.
    static void resetForTesting();
    static void uninstallForTesting();
};
