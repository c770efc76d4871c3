#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// Stand-in for the publishing manager of job posting, until that is built: it records what it
// was asked ("fromType:N", "loadPublishLimitedData", "showBatchPublishViewController",
// "publishTemplateVersion") and the last screen it was given, and opens nothing.
class JobPublishMgr {
public:
    static JobPublishMgr& sharePublishManager();

    void setFromType(int64_t from);
    int64_t fromType = 0;
    void loadPublishLimitedData(const std::shared_ptr<ui::ViewController>& screen);
    void showBatchPublishViewController(const std::shared_ptr<ui::ViewController>& screen);
    void publishTemplateVersion();

    std::vector<std::string> calls;
    std::weak_ptr<ui::ViewController> lastScreen;
    void resetForTesting();

private:
    JobPublishMgr() = default;
};
